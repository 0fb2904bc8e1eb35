// A build machine and a deployment as SYSTEM, on a machine whose running
// account has none of the environments: /NOIDEINSTALL installs the library
// folders named and the quiet uninstaller removes them; a run with the
// IDE settings registers the per-user step with Active Setup, whose
// StubPath registers the library for an account that has RAD Studio 12, and
// removing the product takes it out of that account's IDE again.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

constexpr const char* kEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib";
constexpr const char* kActiveSetup = "SOFTWARE\\Microsoft\\Active Setup\\Installed Components\\HalvexSoftware.MyLib";
// The environments' keys prepareMachine makes below HKEY_CURRENT_USER.
const char* const kUserKeys[] = {"Software\\Borland\\Delphi\\7.0",     "Software\\Borland\\C++Builder\\6.0",
                                 "Software\\Borland\\BDS\\5.0",        "Software\\Embarcadero\\BDS\\22.0",
                                 "Software\\Embarcadero\\BDS\\23.0",   "Software\\Embarcadero\\BDS\\37.0"};
constexpr const char* kRS12Win32 = "Software\\Embarcadero\\BDS\\23.0\\Library\\Win32";

class TeamSetup : public SetupProgram {
 protected:
  void SetUp() override {
    SetupProgram::SetUp();
    // The account setup runs as has no environment of its own, as SYSTEM.
    for (const char* key : kUserKeys) p.registry.deleteKeyTree(RootKey::CurrentUser, key);
  }
  void TearDown() override {
    if (program_ && program_->running()) {
      program_->kill();
      program_->wait(5000);
    }
    // The step and its entry outlive the product on purpose; the next
    // suites expect the publisher's folder gone.
    p.registry.view64().deleteKeyTree(RootKey::LocalMachine, kActiveSetup);
    p.files.deleteFile(stepFolder() + "uninstall.exe");
    p.files.removeFolder(stepFolder().substr(0, stepFolder().size() - 1));
    p.files.removeFolder(keptUninstallerFolder("") + "PerUser");
    p.files.removeFolder(keptUninstallerFolder("").substr(0, keptUninstallerFolder("").size() - 1));
    prepareMachine(p);
  }
  static std::string stepFolder() { return keptUninstallerFolder("") + "PerUser\\MyLib\\"; }

  long runSetup(const SetupFolder& s, const std::string& options, const std::string& log) {
    program_ = std::make_unique<Process>(
        "\"" + s.setupExe + "\" " + options + " /DIR=\"" + s.destination + "\" /LOG=\"" + log + "\"", s.folder);
    const auto run = watchUntilEnd(*program_, 180000);
    EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
    return run.exitCode;
  }
  std::string readLog(const std::string& file) { return p.files.fileExists(file) ? p.files.readAll(file) : ""; }
  // What changed, but for the runs' own logs and setup's trace.
  std::vector<std::string> changes(const SetupFolder& s, const std::vector<std::string>& before) {
    auto changed = difference(before, machineState(p));
    std::erase_if(changed, [&](const std::string& line) {
      return line.find(s.folder + "log_setup.exe.txt") != std::string::npos ||
             line.find("setup.log") != std::string::npos || line == "key HKCU\\Software\\Halvex Software";
    });
    return changed;
  }

  std::unique_ptr<Process> program_;
};

TEST_F(TeamSetup, ABuildAgentGetsTheLibraryFolderNamedAndTheQuietUninstallerRemovesIt) {
  const auto s = makeSetupFolder(p, {"TeamAgent"});
  const auto before = machineState(p);
  const std::string log = "C:\\HxE2E\\TeamAgent\\setup.log";
  EXPECT_EQ(runSetup(s, "/VERYSILENT /NOIDEINSTALL /IDE=D7", log), 0) << readLog(log);
  EXPECT_TRUE(p.files.fileExists(s.destination + "\\Lib\\Delphi 7\\MyLib.dcu"));
  EXPECT_FALSE(p.files.folderExists(s.destination + "\\Lib\\RAD Studio 12 Athens for Win32 and Win64"));
  // Nothing for the users' IDEs: the line asked for none.
  EXPECT_FALSE(p.registry.view64().keyExists(RootKey::LocalMachine, kActiveSetup));
  for (const char* key : kUserKeys) EXPECT_FALSE(p.registry.keyExists(RootKey::CurrentUser, key)) << key;

  const auto quiet = p.registry.readString(RootKey::LocalMachine, kEntry, "QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  runQuietUninstaller(*quiet, s.destination);
  const auto left = changes(s, before);
  EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
}

TEST_F(TeamSetup, TheStepOfActiveSetupRegistersTheLibraryForAUserWithAnIdeAndTheRemovalTakesItOut) {
  const auto s = makeSetupFolder(p, {"TeamSystem"});
  const auto before = machineState(p);
  const std::string log = "C:\\HxE2E\\TeamSystem\\setup.log";
  ASSERT_EQ(runSetup(s, "/VERYSILENT", log), 0) << readLog(log);
  EXPECT_TRUE(p.files.folderExists(s.destination + "\\Lib\\Delphi 7"));
  EXPECT_TRUE(p.files.folderExists(s.destination + "\\Lib\\RAD Studio 12 Athens for Win32 and Win64"));
  auto& machine64 = p.registry.view64();
  const std::string stub = "\"" + stepFolder() + "uninstall.exe\" /PERUSER";
  EXPECT_EQ(machine64.readString(RootKey::LocalMachine, kActiveSetup, "StubPath"), stub);
  EXPECT_EQ(machine64.readString(RootKey::LocalMachine, kActiveSetup, "Version"), "1,0,0,1");
  EXPECT_EQ(machine64.readDword(RootKey::LocalMachine, kActiveSetup, "IsInstalled"), 1u);
  EXPECT_EQ(machine64.readString(RootKey::LocalMachine, kActiveSetup, ""), "MyLib");

  // A developer who has RAD Studio 12 logs on: Windows runs the StubPath as them.
  p.registry.openKey(RootKey::CurrentUser, kRS12Win32, true);
  p.registry.writeString(RootKey::CurrentUser, kRS12Win32, "Search Path", "$(BDSLIB)\\$(Platform)\\release");
  p.registry.openKey(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Globals", true);
  {
    Process step(stub, "C:\\");
    ASSERT_TRUE(step.started());
    const auto run = watchUntilEnd(step, 60000);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  }
  const std::string lib = s.destination + "\\Lib\\RAD Studio 12 Athens for Win32 and Win64";
  EXPECT_EQ(p.registry.readString(RootKey::CurrentUser, kRS12Win32, "Search Path"),
            lib + ";$(BDSLIB)\\$(Platform)\\release");
  EXPECT_EQ(p.registry.readString(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Globals",
                                  "ForceEnvOptionsUpdate"),
            "1");
  const std::string userLog = p.system.userDataFolder() + "Halvex Software\\MyLib\\uninstall.log";
  EXPECT_TRUE(p.files.fileExists(userLog));

  // The removal runs in this account's session: its registration goes at
  // once; every other account's at its next logon, the entry being newer.
  const auto quiet = p.registry.readString(RootKey::LocalMachine, kEntry, "QuietUninstallString");
  ASSERT_TRUE(quiet.has_value());
  runQuietUninstaller(*quiet, s.destination);
  EXPECT_EQ(p.registry.readString(RootKey::CurrentUser, kRS12Win32, "Search Path"), "$(BDSLIB)\\$(Platform)\\release");
  EXPECT_EQ(p.registry.readString(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Globals",
                                  "ForceEnvOptionsUpdate"),
            std::nullopt);
  EXPECT_FALSE(p.files.fileExists(userLog));
  EXPECT_EQ(machine64.readString(RootKey::LocalMachine, kActiveSetup, "Version"), "1,0,0,2");
  EXPECT_EQ(machine64.readString(RootKey::LocalMachine, kActiveSetup, "StubPath"), stub);
  EXPECT_FALSE(p.files.fileExists(stepFolder() + "peruser.ini"));
  // The next logon's step finds no record: nothing to register, nothing left.
  {
    Process step(stub, "C:\\");
    EXPECT_EQ(watchUntilEnd(step, 60000).exitCode, 0);
  }
  EXPECT_EQ(p.registry.readString(RootKey::CurrentUser, kRS12Win32, "Search Path"), "$(BDSLIB)\\$(Platform)\\release");
  p.registry.deleteKeyTree(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0");
  auto left = changes(s, before);
  // The step's program and its folder stay by design, for the users not yet logged on.
  std::erase_if(left, [](const std::string& line) {
    return line.find("\\PerUser") != std::string::npos || line == "folder " + keptUninstallerFolder("");
  });
  EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
}

}  // namespace
}  // namespace hx::e2e
