// Read-only things in setup's way: files of an earlier installation that
// became read-only are replaced, a destination without write access is
// refused on its page, and the undo gives the machine back either way.
#include <gtest/gtest.h>

#include "install_machine.h"

namespace hx::install::testing {
namespace {

constexpr const char* kDest = "C:\\Program Files\\Halvex";

void PrepareMachine(fakes::FakePlatform& machine) {
  PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  BuildSingleProductFolder(machine);
}

TEST(ReadOnly, FilesOfAnEarlierInstallationAreReplaced) {
  const std::string dest = std::string(kDest) + "\\";
  const std::vector<std::string> inTheWay = {
      dest + "Lib\\Delphi 7\\GUnit.dcu",        // unpacked
      dest + "license.txt",                     // written
      dest + "readme.txt",                      // copied
      dest + "uninstall.exe",                   // copied
      "C:\\WINDOWS\\system32\\GRt70.bpl",        // runtime package
      std::string(kRS12Root) + "\\Lib\\GUnit.dcu",  // compiled unit copied into the environment
  };
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  const auto before = MachineState(machine);
  ASSERT_EQ(InstallAsTheWizard(machine, kDest, {kRowD7, kRowRS12}).status, 1);
  for (const auto& path : inTheWay) {
    machine.files.setReadOnly(path, false);
    machine.files.writeAll(path, "old");
    machine.files.setReadOnly(path, true);
  }
  const auto again = InstallAsTheWizard(machine, kDest, {kRowD7, kRowRS12});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.message, "");
  for (const auto& path : inTheWay) {
    ASSERT_TRUE(machine.files.fileExists(path)) << path;
    EXPECT_NE(machine.files.contents(path), "old") << path;
  }
  Uninstall(machine, dest + "uninstall.log");
  EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
}

TEST(ReadOnly, ADestinationFolder) {
  struct Case {
    const char* what;
    std::function<void(fakes::FakeFileSystem&)> protect;
    int status;  // after the run; 0: the page refused the folder
    std::string message;
  };
  const std::string dest = kDest;
  const Case cases[] = {
      // Windows keeps the attribute of a folder for the shell; it does not
      // stop anything being written into it.
      {"with the read-only attribute", [&](auto& files) { files.setReadOnly(dest, true); }, 1, ""},
      {"without write access",
       [&](auto& files) {
         for (const char* op : {"open", "copyFile", "createFolder"}) files.faults.failAlways(op, dest + "\\");
       },
       0, "Cannot create file \"" + dest + "\\uninstall.log\". Access is denied."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakePlatform machine;
    PrepareMachine(machine);
    machine.files.addFolder(dest);
    const auto before = MachineState(machine);
    const auto out = InstallAsTheWizard(machine, dest, {kRowD7}, [&] { c.protect(machine.files); });
    EXPECT_EQ(out.status, c.status);
    EXPECT_EQ(out.message, c.message);
    machine.files.faults.clear();
    if (machine.files.fileExists(dest + "\\uninstall.log")) Uninstall(machine, dest + "\\uninstall.log");
    EXPECT_EQ(UndocumentedDifference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace hx::install::testing
