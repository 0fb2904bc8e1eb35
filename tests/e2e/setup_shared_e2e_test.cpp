// Two products that ship the same runtime package share the one copy in the
// system folder: each installation counts it in SharedDLLs, and removing one
// product leaves the package to the other until the last one goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

constexpr const char* kPackage = "HxShared70.bpl";
constexpr const char* kPackage64 = "HxShared290.bpl";  // RAD Studio 12's 64-bit IDE
constexpr const char* kSharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const std::string kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

class SharedRuntimePackage : public SetupProgram {
 protected:
  void TearDown() override {
    if (running_ && running_->running()) {
      running_->kill();
      running_->wait(5000);
    }
  }

  void installSilently(const SetupFolder& s) {
    running_ = std::make_unique<Process>("\"" + s.setupExe + "\" /VERYSILENT /DIR=\"" + s.destination + "\"", s.folder);
    ASSERT_TRUE(running_->started());
    const auto run = watchUntilEnd(*running_, 180000);
    ASSERT_EQ(run.exitCode, 0) << s.setupExe;
    EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  }

  // As a deployment tool removes a product: the entry's quiet command, then
  // the uninstaller's batch file has taken the folder.
  void uninstallQuietly(const std::string& product, const SetupFolder& s) {
    const auto quiet = p.registry.readString(RootKey::LocalMachine, kUninstallKey + product, "QuietUninstallString");
    ASSERT_TRUE(quiet.has_value()) << product;
    ASSERT_TRUE(runQuietUninstaller(*quiet, s.destination));
  }

  void expectEntry(const std::string& product) {
    const std::string key = kUninstallKey + product;
    EXPECT_EQ(p.registry.readDword(RootKey::LocalMachine, key, "NoModify"), std::optional<std::uint32_t>(1)) << product;
    EXPECT_EQ(p.registry.readDword(RootKey::LocalMachine, key, "NoRepair"), std::optional<std::uint32_t>(1)) << product;
    const auto size = p.registry.readDword(RootKey::LocalMachine, key, "EstimatedSize");
    ASSERT_TRUE(size.has_value()) << product;
    EXPECT_GT(*size, 0u) << product;
  }

  // The counts as other installers keep them: the 32-bit package's in the
  // 32-bit view, the 64-bit one's in the 64-bit view, both under the
  // System32 name.
  std::optional<std::uint32_t> count() {
    return p.registry.readDword(RootKey::LocalMachine, kSharedDlls, system_.named + kPackage);
  }
  std::optional<std::uint32_t> count64() {
    return p.registry.view64().readDword(RootKey::LocalMachine, kSharedDlls, system_.named + kPackage64);
  }
  // No count under a name that no other program uses, in either view.
  void expectNoAliasCounts() {
    if (!system_.shipped) return;  // the 64-bit build writes through the names themselves
    for (auto* view : {static_cast<platform::RegistryBackend*>(&p.registry), &p.registry.view64()}) {
      EXPECT_FALSE(view->valueExists(RootKey::LocalMachine, kSharedDlls, package64_));
      EXPECT_FALSE(view->valueExists(RootKey::LocalMachine, kSharedDlls, system_.of32 + kPackage));
    }
  }

  const SystemFolders system_ = systemFolders();
  std::unique_ptr<Process> running_;
  std::string package_ = system_.of32 + kPackage;
  std::string package64_ = system_.of64 + kPackage64;
};

TEST_F(SharedRuntimePackage, StaysForTheOtherProductUntilTheLastOneIsRemoved) {
  const auto gauges = makeSetupFolder(p, {.name = "Shared Gauges",
                                          .productName = "MyLib Gauges",
                                          .runtimePackage = kPackage,
                                          .runtimePackage64 = kPackage64});
  const auto meters = makeSetupFolder(p, {.name = "Shared Meters",
                                          .productName = "MyLib Meters",
                                          .runtimePackage = kPackage,
                                          .runtimePackage64 = kPackage64});
  // A copy left by an earlier run would have its own count.
  ASSERT_FALSE(p.files.fileExists(package_)) << package_;
  ASSERT_FALSE(p.files.fileExists(package64_)) << package64_;
  ASSERT_FALSE(count().has_value());
  ASSERT_FALSE(count64().has_value());
  const auto before = machineState(p);

  installSilently(gauges);
  ASSERT_EQ(count(), std::optional<std::uint32_t>(1));
  ASSERT_EQ(count64(), std::optional<std::uint32_t>(1));
  installSilently(meters);

  ASSERT_TRUE(p.files.fileExists(package_));
  EXPECT_EQ(p.files.readAll(package_), "bpl of MyLib Meters");
  EXPECT_EQ(count(), std::optional<std::uint32_t>(2));
  ASSERT_TRUE(p.files.fileExists(package64_));
  EXPECT_EQ(p.files.readAll(package64_), "64-bit bpl of MyLib Meters");
  EXPECT_EQ(count64(), std::optional<std::uint32_t>(2));
  if (system_.shipped) {
    EXPECT_FALSE(p.files.fileExists(system_.of32 + kPackage64)) << "the 64-bit package in the 32-bit folder";
    EXPECT_FALSE(p.files.fileExists(system_.of64 + kPackage)) << "the 32-bit package in the 64-bit folder";
  }
  expectNoAliasCounts();
  expectEntry("MyLib Gauges");
  expectEntry("MyLib Meters");

  uninstallQuietly("MyLib Gauges", gauges);
  ASSERT_TRUE(p.files.fileExists(package_)) << "the other product's package was deleted";
  EXPECT_EQ(p.files.readAll(package_), "bpl of MyLib Meters");
  EXPECT_EQ(count(), std::optional<std::uint32_t>(1));
  EXPECT_EQ(p.files.readAll(package64_), "64-bit bpl of MyLib Meters");
  EXPECT_EQ(count64(), std::optional<std::uint32_t>(1));
  expectNoAliasCounts();
  EXPECT_FALSE(p.registry.keyExists(RootKey::LocalMachine, kUninstallKey + "MyLib Gauges"));
  expectEntry("MyLib Meters");
  // What is left beside the machine from before is the other product's and
  // the package's: nothing of the removed one, nothing from before lost.
  for (const auto& line : difference(before, machineState(p))) {
    EXPECT_NE(line[0], '-') << line;
    EXPECT_EQ(line.find(gauges.destination), std::string::npos) << line;
    EXPECT_EQ(line.find("MyLib Gauges"), std::string::npos) << line;
  }

  uninstallQuietly("MyLib Meters", meters);
  EXPECT_FALSE(p.files.fileExists(package_));
  EXPECT_FALSE(count().has_value());
  EXPECT_FALSE(p.files.fileExists(package64_));
  EXPECT_FALSE(count64().has_value());
  // The documented leftovers only: setup's trace beside each setup folder
  // and the company key its registration made on the way.
  auto left = difference(before, machineState(p));
  std::erase_if(left, [&](const std::string& line) {
    return line.find(gauges.folder + "log_setup.exe.txt") != std::string::npos ||
           line.find(meters.folder + "log_setup.exe.txt") != std::string::npos ||
           line == "key HKCU\\Software\\Halvex Software";
  });
  // But for the environments' Search Path values, which were missing before:
  // the first setup made each and would have deleted it once empty, but it
  // was removed while the second's folder was still in it; the second found
  // the value there, so its uninstaller only empties it. A leftover of
  // removing the products in another order than the reverse of installing,
  // kept in sight here rather than wished away.
  std::vector<std::string> emptied;
  for (const char* key : {"Borland\\Delphi\\7.0", "Borland\\C++Builder\\6.0", "Borland\\BDS\\5.0",
                          "Embarcadero\\BDS\\22.0", "Embarcadero\\BDS\\23.0", "Embarcadero\\BDS\\37.0"})
    emptied.push_back(std::string("value HKCU\\Software\\") + key + "\\Library [Search Path] = ");
  std::sort(emptied.begin(), emptied.end());
  EXPECT_EQ(left, emptied);
}

}  // namespace
}  // namespace hx::e2e
