// setupkit install on the fake machine: what it prints, its exit codes, and
// that it installs what the wizard would.
#include "install_run.h"

#include <gtest/gtest.h>

#include <sstream>

#include "install_machine.h"

namespace hx::setupkit {
namespace {

using install::testing::BuildSingleProductFolder;
using install::testing::BuildTwoProductSet;
using install::testing::Difference;
using install::testing::MachineState;
using install::testing::PrepareFourEnvironments;

// The standard output and the error stream are kept apart because the tests rely on the split: the
// final message goes to out, while progress, warnings and errors go to err.
struct Outcome {
  int exit;
  std::string out, err;
};

Outcome run(fakes::FakePlatform& machine, const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const auto parsed = ParseInstallArguments(args, err);
  // Arguments that cannot be parsed end here with 2, before the machine is touched. RunInstall can
  // return 2 as well, for values that are wrong only in view of the setup folder.
  if (!parsed) return {2, out.str(), err.str()};
  const int code = RunInstall(machine.platform, *parsed, out, err);
  return {code, out.str(), err.str()};
}

class SetupkitInstall : public ::testing::Test {
 protected:
  // GoogleTest constructs the fixture anew for each test, so what one run installs is not seen by
  // the next. The setup folder is not built here; each test picks a single product or a set.
  SetupkitInstall() { PrepareFourEnvironments(machine); }
  fakes::FakePlatform machine;
};

TEST_F(SetupkitInstall, InstallsIntoTheDetectedEnvironmentsAndPrintsTheFinalMessage) {
  BuildSingleProductFolder(machine);
  const auto r = run(machine, {"C:\\Setup", "--dest", "C:\\Grid"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "Thank you\nfor choosing Halvex Grid\n");
  // Progress starts the error stream, so nothing may be printed there before the first percentage.
  // The line breaks around 100% below make sure it stands on a line of its own.
  EXPECT_EQ(r.err.substr(0, 3), "0%\n");
  EXPECT_NE(r.err.find("\n100%\n"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
  // No --ide was given, so the library has to arrive for all four prepared environments.
  for (const char* env : {"Delphi 7", "C++ Builder 6", "Delphi and C++ Builder 2007 for Win32",
                          "RAD Studio 12 Athens for Win32 and Win64"})
    EXPECT_TRUE(machine.files.folderExists(std::string("C:\\Grid\\Lib\\") + env)) << env;
  EXPECT_EQ(machine.files.contents("C:\\Grid\\license.txt"), "Agreement of Halvex Grid\r\n");
  EXPECT_TRUE(machine.files.fileExists("C:\\Grid\\uninstall.exe"));
  // A command-line run must not open Notepad, whatever other programs it starts.
  EXPECT_TRUE(machine.shell.calls.empty() ||
              std::none_of(machine.shell.calls.begin(), machine.shell.calls.end(),
                           [](const auto& c) { return c.file.ends_with("notepad.exe"); }));
  // The empty value name reads the default value of the key, which is where Windows keeps the type
  // a file extension belongs to.
  EXPECT_EQ(machine.registry.readString(platform::RootKey::ClassesRoot, ".hxG", ""), "Halvex.G");
}

TEST_F(SetupkitInstall, ChosenEnvironmentsAndProducts) {
  BuildTwoProductSet(machine);
  // Environment names are matched without regard to case, as "delphi 7" shows, and --ide may be
  // repeated. Product numbers count from 1, so 2 is the Editors product and Charts must not
  // appear.
  const auto r = run(machine, {"C:\\Setup", "--dest", "C:\\Suite", "--ide", "delphi 7", "--ide", "C++ Builder 6",
                               "--products", "2", "--no-ide-install", "--no-help"});
  EXPECT_EQ(r.exit, 0) << r.err;
  // A chosen product without a chosen environment is a warning: that pair is skipped, the rest is
  // installed and the code stays 0.
  EXPECT_NE(r.err.find("warning: Halvex Editors does not have C++ Builder 6 version\n"), std::string::npos) << r.err;
  EXPECT_TRUE(machine.files.folderExists("C:\\Suite\\Editors\\Lib\\Delphi 7"));
  EXPECT_FALSE(machine.files.folderExists("C:\\Suite\\Charts"));
  // This environment is detected but was not asked for: --ide replaces the detected selection and
  // does not add to it.
  EXPECT_FALSE(machine.files.folderExists("C:\\Suite\\Editors\\Lib\\RAD Studio 12 Athens for Win32 and Win64"));
  EXPECT_FALSE(machine.files.fileExists("C:\\WINDOWS\\system32\\ERt70.bpl"));
  EXPECT_EQ(r.out, "Suite done\n");
}

// As the wizard lets the user tick an environment it did not detect: the
// library folder is installed, the settings only where the user has them.
TEST_F(SetupkitInstall, AnEnvironmentOfferedButNotDetectedIsInstalled) {
  BuildSingleProductFolder(machine);
  // Removing the user's key is enough to make Delphi 7 undetected. The short form D7 is accepted
  // below in place of the full name.
  machine.registry.deleteKeyTree(platform::RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0");
  const auto r = run(machine, {"C:\\Setup", "--dest", "C:\\Grid", "--ide", "D7"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_TRUE(machine.files.folderExists("C:\\Grid\\Lib\\Delphi 7"));
  EXPECT_FALSE(machine.files.folderExists("C:\\Grid\\Lib\\C++ Builder 6"));
  // The install must not bring the key back, or Delphi 7 would look detected from then on.
  EXPECT_FALSE(machine.registry.keyExists(platform::RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0"));
}

TEST_F(SetupkitInstall, UsageErrors) {
  BuildTwoProductSet(machine);
  // The rows differ in where they fail: a missing --dest shows in the arguments alone, while
  // product 3 can be refused only once the set is known to have two products. Both kinds give 2.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } rows[] = {
      {{"C:\\Setup"}, "no --dest folder"},
      {{"--dest", "C:\\X"}, "no setup folder"},
      {{"C:\\Setup", "--dest"}, "--dest needs a value"},
      {{"C:\\Setup", "--dest", "C:\\X", "--bogus"}, "unknown option --bogus"},
      {{"C:\\Setup", "--dest", "C:\\X", "--products", "1,x"}, "--products takes numbers"},
      {{"C:\\Setup", "--dest", "C:\\X", "--products", "3"}, "there is no product 3"},
      {{"C:\\Setup", "--dest", "C:\\X", "--ide", "Delphi 2"},
       "\"Delphi 2\" is not an environment of this setup; it offers:\n  C++ Builder 6 (detected)\n  Delphi 7 "
       "(detected)\n"},
      {{"C:\\Nowhere", "--dest", "C:\\X"}, "C:\\Nowhere is not a folder"},
  };
  // One snapshot serves the whole table, so a difference at the end shows that some row changed
  // the machine, but not which.
  const auto before = MachineState(machine);
  for (const auto& row : rows) {
    const auto r = run(machine, row.args);
    EXPECT_EQ(r.exit, 2) << row.says;
    EXPECT_NE(r.err.find(row.says), std::string::npos) << r.err;
  }
  EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
}

TEST_F(SetupkitInstall, ADestinationThatIsNotAFullPathIsAFailure) {
  BuildSingleProductFolder(machine);
  const auto r = run(machine, {"C:\\Setup", "--dest", "Grid"});
  // The arguments parse, so this is not a usage error with code 2; the destination is refused by
  // the run itself.
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("Please enter the full path of the destination folder, beginning with a drive letter and a "
                       "backslash (for example C:\\Components) or with a network share (\\\\server\\share)."),
            std::string::npos)
      << r.err;
}

TEST_F(SetupkitInstall, ADamagedLibraryPackEndsWithTheMessageAndTheMachineAsBefore) {
  BuildSingleProductFolder(machine);
  const std::string pack = "C:\\Setup\\GD11.eid";
  const std::string bytes = machine.files.contents(pack);
  // Cuts the last 40 bytes off a pack. The snapshot is taken after this, so the damage does not
  // count as a change made by the run.
  machine.files.writeAll(pack, bytes.substr(0, bytes.size() - 40));
  const auto before = MachineState(machine);
  const auto r = run(machine, {"C:\\Setup", "--dest", "C:\\Grid"});
  EXPECT_EQ(r.exit, 1);
  const std::string suffix = ". Possibly data file is missed or corrupted.\n";
  ASSERT_GE(r.err.size(), suffix.size());
  EXPECT_EQ(r.err.substr(r.err.size() - suffix.size()), suffix) << r.err;
  EXPECT_EQ(r.out, "");
  // The run took itself back before the message: nothing to uninstall.
  EXPECT_NE(r.err.find("Undoing changes...\n"), std::string::npos) << r.err;
  // Shows that the undo comes before the final message. The search from size() - 2 skips the
  // closing line break and finds the one before the last line; "Undoing changes..." has to start
  // ahead of it.
  EXPECT_LT(r.err.find("Undoing changes...\n"), r.err.rfind("\n", r.err.size() - 2)) << r.err;
  EXPECT_FALSE(machine.files.fileExists("C:\\Grid\\uninstall.log"));
  EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
}

// With nothing detected there is nothing to install into: setup's warning and
// its message, and the machine as it was, without even a folder or an
// Add/Remove Programs entry made on the way.
TEST_F(SetupkitInstall, NoDetectedEnvironmentEndsWithSetupsMessageAndTheMachineAsBefore) {
  BuildSingleProductFolder(machine);
  // Removes the user keys of all four prepared environments. Since no --ide is given either,
  // nothing is left selected.
  for (const char* key : {"Software\\Borland\\Delphi\\7.0", "Software\\Borland\\C++Builder\\6.0",
                          "Software\\Borland\\BDS\\5.0", "Software\\Embarcadero\\BDS\\23.0"})
    machine.registry.deleteKeyTree(platform::RootKey::CurrentUser, key);
  const auto before = MachineState(machine);
  const auto r = run(machine, {"C:\\Setup", "--dest", "C:\\Grid"});
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  // Position 0 means that the warning is the first thing printed, ahead of any progress.
  EXPECT_EQ(r.err.find("warning: Setup was unable to find IDE (Delphi or C++ Builder). "), 0u) << r.err;
  // The leading line break is part of the comparison, so the message must fill the last line by
  // itself.
  const std::string message = "\nThere is no enviroments (Delphi, C++ Builder) to install to. Setup aborted.\n";
  ASSERT_GE(r.err.size(), message.size());
  EXPECT_EQ(r.err.substr(r.err.size() - message.size()), message) << r.err;
  EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
}

}  // namespace
}  // namespace hx::setupkit
