// Machine-wide deployment and build agents: a silent setup whose own user
// has no environment (a deployment tool's run as SYSTEM, a build machine
// with only the command-line compilers), the per-user step Active Setup
// starts at each developer's logon, and its undo when the product goes.
#include <gtest/gtest.h>

#include <optional>

#include "install/per_user_deployment.h"
#include "install_machine.h"
#include "unattended_fixture.h"

namespace hx::unattended::testing {
namespace {

using install::testing::MachineState;
using install::testing::PrepareFourEnvironments;
using platform::RootKey;
using setup::SetupExitCode;

constexpr const char* kDest = "C:\\Components\\Grid";
constexpr const char* kKeptLog = "C:\\Program Files\\Common Files\\Halvex Software\\Halvex Grid\\uninstall.log";
constexpr const char* kStepFolder = "C:\\Program Files\\Common Files\\Halvex Software\\PerUser\\Halvex Grid\\";
constexpr const char* kActiveSetup =
    "SOFTWARE\\Microsoft\\Active Setup\\Installed Components\\HalvexSoftware.Halvex Grid";
constexpr const char* kAnnsLog = "C:\\Users\\Ann\\AppData\\Roaming\\Halvex Software\\Halvex Grid\\uninstall.log";
const char* const kLibFolders[] = {"Delphi 7", "C++ Builder 6", "Delphi and C++ Builder 2007 for Win32",
                                   "RAD Studio 12 Athens for Win32 and Win64"};

// The keys of the four environments below HKEY_CURRENT_USER.
const char* const kUserAreas[] = {"Software\\Borland", "Software\\CodeGear", "Software\\Embarcadero"};

// The machine as a deployment tool finds it: the environments installed
// (their RootDir below HKLM, their folders), the account setup runs as
// without any of them, Common Files there (setup runs elevated).
void PrepareMachineOfATeam(fakes::FakePlatform& machine, bool elevated = true) {
  PrepareFourEnvironments(machine);
  for (const char* area : kUserAreas) machine.registry.deleteKeyTree(RootKey::CurrentUser, area);
  machine.files.addFolder("C:\\Program Files");
  machine.files.addFolder("C:\\Components");
  if (elevated) machine.files.addFolder("C:\\Program Files\\Common Files");
  install::testing::BuildSingleProductFolder(machine);
}

// The same machine as one of its developers sees it at logon: HKLM and the
// files shared, HKEY_CURRENT_USER their own (the four environments' keys).
class UserRegistry : public platform::RegistryBackend {
 public:
  UserRegistry(platform::RegistryBackend& machine, platform::RegistryBackend& user) : machine_(machine), user_(user) {}
  bool keyExists(RootKey r, const std::string& p) override { return at(r).keyExists(r, p); }
  bool openKey(RootKey r, const std::string& p, bool c) override { return at(r).openKey(r, p, c); }
  bool openKeyReadOnly(RootKey r, const std::string& p) override { return at(r).openKeyReadOnly(r, p); }
  std::optional<std::string> readString(RootKey r, const std::string& p, const std::string& n) override {
    return at(r).readString(r, p, n);
  }
  void writeString(RootKey r, const std::string& p, const std::string& n, const std::string& v) override {
    at(r).writeString(r, p, n, v);
  }
  std::optional<std::uint32_t> readDword(RootKey r, const std::string& p, const std::string& n) override {
    return at(r).readDword(r, p, n);
  }
  void writeDword(RootKey r, const std::string& p, const std::string& n, std::uint32_t v) override {
    at(r).writeDword(r, p, n, v);
  }
  bool valueExists(RootKey r, const std::string& p, const std::string& n) override { return at(r).valueExists(r, p, n); }
  bool deleteValue(RootKey r, const std::string& p, const std::string& n) override { return at(r).deleteValue(r, p, n); }
  bool deleteKeyTree(RootKey r, const std::string& p) override { return at(r).deleteKeyTree(r, p); }
  std::vector<std::string> subKeyNames(RootKey r, const std::string& p) override { return at(r).subKeyNames(r, p); }
  platform::RegistryBackend& view64() override {
    if (!view64_) view64_ = std::make_unique<UserRegistry>(machine_.view64(), user_);
    return *view64_;
  }

 private:
  platform::RegistryBackend& at(RootKey root) { return root == RootKey::CurrentUser ? user_ : machine_; }
  platform::RegistryBackend& machine_;
  platform::RegistryBackend& user_;
  std::unique_ptr<UserRegistry> view64_;
};

// A developer logging on: Windows runs the entry's StubPath as them.
struct Developer {
  Developer(fakes::FakePlatform& machine, const std::string& profile) : machine(machine) {
    PrepareFourEnvironments(own);
    system.userDataDir = "C:\\Users\\" + profile + "\\AppData\\Roaming\\";
  }
  // The program and switch the machine's Active Setup entry names.
  uninstall::UninstallExitCode LogOn() {
    const std::string stub =
        machine.registry.view64().readString(RootKey::LocalMachine, kActiveSetup, "StubPath").value_or("");
    EXPECT_TRUE(stub.starts_with("\"") && stub.ends_with("\" /PERUSER")) << stub;
    system.program = stub.substr(1, stub.size() - std::string("\" /PERUSER").size() - 1);
    return install::RunPerUserStep(platform);
  }
  std::optional<std::string> Value(const std::string& key, const std::string& name) {
    return own.registry.readString(RootKey::CurrentUser, key, name);
  }

  fakes::FakePlatform& machine;
  fakes::FakePlatform own;  // only its HKEY_CURRENT_USER is the developer's
  fakes::FakeSystem system;
  UserRegistry registry{machine.registry, own.registry};
  platform::Platform platform{machine.files, registry, machine.shell, machine.boxes, system};
};

std::string ActiveSetupValue(fakes::FakePlatform& machine, const char* name) {
  return machine.registry.view64().readString(RootKey::LocalMachine, kActiveSetup, name).value_or("(none)");
}

TEST(TeamDeployment, ARunAsSystemInstallsTheFilesAndRegistersTheStepEachUserGetsAtLogon) {
  fakes::FakePlatform machine;
  PrepareMachineOfATeam(machine);
  const auto systemsKeys = machine.registry.dump();
  SilentRun run(machine, std::string("/VERYSILENT /LOG=C:\\setup.log /DIR=") + kDest);
  ASSERT_EQ(run.Run(), SetupExitCode::Installed) << run.Log();
  run.state.UninstallLog.reset();

  for (const char* lib : kLibFolders)
    EXPECT_TRUE(machine.files.folderExists(std::string(kDest) + "\\Lib\\" + lib)) << lib;
  // The machine-wide parts: the runtime package, the IDE's own folders.
  EXPECT_TRUE(machine.files.fileExists("C:\\WINDOWS\\system32\\GRt70.bpl"));
  EXPECT_TRUE(machine.files.fileExists(std::string(install::testing::kRS12Root) + "\\Lib\\GUnit.dcu"));
  EXPECT_EQ(ActiveSetupValue(machine, ""), "Halvex Grid");
  EXPECT_EQ(ActiveSetupValue(machine, "StubPath"), "\"" + std::string(kStepFolder) + "uninstall.exe\" /PERUSER");
  EXPECT_EQ(ActiveSetupValue(machine, "Version"), "1,0,0,1");
  EXPECT_EQ(machine.registry.view64().readDword(RootKey::LocalMachine, kActiveSetup, "IsInstalled"), 1u);
  // The step's program is the uninstaller, where only administrators write.
  EXPECT_EQ(machine.files.contents(std::string(kStepFolder) + "uninstall.exe"), "MZ uninstaller");
  EXPECT_NE(machine.files.contents(kKeptLog).find(std::string("\r\nA\t") + kActiveSetup + "\t" + kStepFolder +
                                                  "uninstall.exe\t64\r\n"),
            std::string::npos);
  EXPECT_NE(machine.files.contents(kKeptLog).find(std::string("\r\nF\t") + kStepFolder + "peruser.ini\r\n"),
            std::string::npos);
  // SYSTEM's own registry area got no environment's key.
  for (const char* area : kUserAreas) EXPECT_FALSE(machine.registry.keyExists(RootKey::CurrentUser, area)) << area;

  Developer ann(machine, "Ann");
  EXPECT_EQ(ann.LogOn(), uninstall::UninstallExitCode::Done);
  const std::string lib = std::string(kDest) + "\\Lib\\";
  EXPECT_EQ(ann.Value("Software\\Borland\\Delphi\\7.0\\Library", "Search Path"),
            lib + "Delphi 7;$(DELPHI)\\Lib;$(DELPHI)\\Bin");
  EXPECT_EQ(ann.Value("Software\\Embarcadero\\BDS\\23.0\\Library\\Win64", "Search Path"),
            lib + "RAD Studio 12 Athens for Win32 and Win64\\x64;$(BDSLIB)\\$(Platform)\\release");
  EXPECT_EQ(ann.Value("Software\\Embarcadero\\BDS\\23.0\\Known Packages x64",
                      lib + "RAD Studio 12 Athens for Win32 and Win64\\x64\\GDcl290.bpl"),
            "Halvex Grid Package");
  EXPECT_EQ(ann.Value("Software\\Borland\\BDS\\5.0\\Globals", "ForceEnvOptionsUpdate"), "1");
  ASSERT_TRUE(machine.files.fileExists(kAnnsLog));
  EXPECT_NE(machine.files.contents(kAnnsLog).find("u\t\\Software\\Borland\\Delphi\\7.0\\Library\tSearch Path\t" + lib +
                                                  "Delphi 7;\r\n"),
            std::string::npos);
}

TEST(TeamDeployment, RemovingTheProductTakesTheRegistrationOutAtEachUsersNextLogon) {
  fakes::FakePlatform machine;
  PrepareMachineOfATeam(machine);
  Developer ann(machine, "Ann"), bob(machine, "Bob");
  const auto annBefore = ann.own.registry.dump();
  const auto machineBefore = MachineState(machine);
  {
    SilentRun run(machine, std::string("/VERYSILENT /LOG=C:\\setup.log /DIR=") + kDest);
    ASSERT_EQ(run.Run(), SetupExitCode::Installed) << run.Log();
  }
  ASSERT_EQ(ann.LogOn(), uninstall::UninstallExitCode::Done);
  // A second logon with the same Version never comes; a run by hand (or
  // after an upgrade) ends the same.
  const auto annRegistered = ann.own.registry.dump();
  ASSERT_EQ(ann.LogOn(), uninstall::UninstallExitCode::Done);
  EXPECT_EQ(ann.own.registry.dump(), annRegistered);

  install::testing::Uninstall(machine, kKeptLog);
  EXPECT_FALSE(machine.files.folderExists(kDest));
  EXPECT_FALSE(machine.files.fileExists(std::string(kStepFolder) + "peruser.ini"));
  // Newer, so that Windows runs the step again at every user's next logon.
  EXPECT_EQ(ActiveSetupValue(machine, "Version"), "1,0,0,2");
  EXPECT_EQ(ActiveSetupValue(machine, "StubPath"), "\"" + std::string(kStepFolder) + "uninstall.exe\" /PERUSER");
  EXPECT_TRUE(machine.files.fileExists(std::string(kStepFolder) + "uninstall.exe"));
  // Ann was not logged on: her IDEs keep the library until she logs on.
  EXPECT_EQ(ann.own.registry.dump(), annRegistered);

  EXPECT_EQ(ann.LogOn(), uninstall::UninstallExitCode::Done);
  EXPECT_EQ(ann.own.registry.dump(), annBefore);
  EXPECT_FALSE(machine.files.fileExists(kAnnsLog));
  EXPECT_FALSE(machine.files.folderExists("C:\\Users\\Ann\\AppData\\Roaming\\Halvex Software"));
  // Bob never logged on while it was installed: nothing to take out.
  EXPECT_EQ(bob.LogOn(), uninstall::UninstallExitCode::Done);
  EXPECT_EQ(bob.own.registry.dump(), annBefore);

  // What stays on the machine for good: the step, its entry, their folders
  // (the publisher's below Common Files holds the step's).
  std::vector<std::string> left;
  for (const auto& line : install::testing::UndocumentedDifference(machineBefore, MachineState(machine)))
    if (line.find("PerUser") == std::string::npos &&
        line != "+ C:\\Program Files\\Common Files\\Halvex Software\\" && line.find("Active Setup") == std::string::npos &&
        line.find("C:\\Users\\") == std::string::npos && line.find("C:\\setup.log") == std::string::npos)
      left.push_back(line);
  EXPECT_EQ(left, std::vector<std::string>{});
}

// The account that removes the product has its registration taken out at
// once: the uninstaller runs in its session.
TEST(TeamDeployment, TheUserWhoRemovesTheProductHasTheRegistrationTakenOutAtOnce) {
  fakes::FakePlatform machine;
  PrepareMachineOfATeam(machine);
  {
    SilentRun run(machine, std::string("/VERYSILENT /LOG=C:\\setup.log /DIR=") + kDest);
    ASSERT_EQ(run.Run(), SetupExitCode::Installed) << run.Log();
  }
  // The account gets RAD Studio 12 after the installation, then logs on.
  machine.registry.openKey(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win32", true);
  machine.registry.writeString(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win32",
                               "Search Path", "$(BDSLIB)");
  const std::string program = machine.system.program;
  machine.system.program = std::string(kStepFolder) + "uninstall.exe";
  ASSERT_EQ(install::RunPerUserStep(machine.platform), uninstall::UninstallExitCode::Done);
  machine.system.program = program;
  EXPECT_EQ(machine.registry.readString(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win32",
                                        "Search Path"),
            std::string(kDest) + "\\Lib\\RAD Studio 12 Athens for Win32 and Win64;$(BDSLIB)");

  install::testing::Uninstall(machine, kKeptLog);
  EXPECT_EQ(machine.registry.readString(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win32",
                                        "Search Path"),
            "$(BDSLIB)");
  EXPECT_FALSE(machine.files.fileExists("C:\\Users\\Dev\\AppData\\Roaming\\Halvex Software\\Halvex Grid\\uninstall.log"));
}

// An upgrade over a deployed installation makes the entry newer again, so
// that every user's next logon registers the new record.
TEST(TeamDeployment, ASecondDeploymentMakesTheEntryNewer) {
  fakes::FakePlatform machine;
  PrepareMachineOfATeam(machine);
  for (const char* expected : {"1,0,0,1", "1,0,0,2"}) {
    SilentRun run(machine, std::string("/VERYSILENT /LOG=C:\\setup.log /DIR=") + kDest);
    ASSERT_EQ(run.Run(), SetupExitCode::Installed) << run.Log();
    EXPECT_EQ(ActiveSetupValue(machine, "Version"), expected);
  }
}

// A build machine: no environment detected, library folders wanted.
struct AgentCase {
  const char* behaviour;
  const char* arguments;
  bool elevated;
  SetupExitCode code;
  std::vector<const char*> libFolders;  // below C:\Components\Grid\Lib
  bool activeSetup;
};

TEST(BuildAgent, WithoutAnEnvironmentTheLibraryFoldersAreInstalledAsTheLineAsks) {
  const AgentCase cases[] = {
      {"/NOIDEINSTALL with /IDE: the folders named", "/VERYSILENT /NOIDEINSTALL /IDE=D7", false,
       SetupExitCode::Installed, {"Delphi 7"}, false},
      {"/NOIDEINSTALL without /IDE: every environment the product ships", "/VERYSILENT /NOIDEINSTALL", false,
       SetupExitCode::Installed,
       {"Delphi 7", "C++ Builder 6", "Delphi and C++ Builder 2007 for Win32", "RAD Studio 12 Athens for Win32 and Win64"},
       false},
      {"/NOIDEINSTALL elevated: no step for the users, whose IDEs are not to be touched",
       "/VERYSILENT /NOIDEINSTALL /IDE=D29,D7", true, SetupExitCode::Installed,
       {"Delphi 7", "RAD Studio 12 Athens for Win32 and Win64"}, false},
      {"elevated with /IDE: those environments, for every user at logon", "/VERYSILENT /IDE=D29", true,
       SetupExitCode::Installed, {"RAD Studio 12 Athens for Win32 and Win64"}, true},
      {"the settings wanted but not elevated: nobody to install them for", "/VERYSILENT /IDE=D7", false,
       SetupExitCode::NoEnvironment, {}, false},
  };
  for (const AgentCase& c : cases) {
    SCOPED_TRACE(c.behaviour);
    fakes::FakePlatform machine;
    PrepareMachineOfATeam(machine, c.elevated);
    SilentRun run(machine, std::string(c.arguments) + " /LOG=C:\\setup.log /DIR=" + kDest);
    EXPECT_EQ(run.Run(), c.code) << run.Log();
    for (const char* lib : kLibFolders) {
      const bool wanted = std::find_if(c.libFolders.begin(), c.libFolders.end(),
                                       [&](const char* l) { return std::string(l) == lib; }) != c.libFolders.end();
      EXPECT_EQ(machine.files.folderExists(std::string(kDest) + "\\Lib\\" + lib), wanted) << lib;
    }
    EXPECT_EQ(machine.registry.view64().keyExists(RootKey::LocalMachine, kActiveSetup), c.activeSetup);
    for (const char* area : kUserAreas) EXPECT_FALSE(machine.registry.keyExists(RootKey::CurrentUser, area)) << area;
  }
}

// A developer machine with some environments: /NOIDEINSTALL still takes one
// this user lacks, for its library folder.
TEST(BuildAgent, NoIdeInstallTakesAnEnvironmentThisUserLacks) {
  fakes::FakePlatform machine;
  PrepareFourEnvironments(machine);
  machine.registry.deleteKeyTree(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0");
  machine.files.addFolder("C:\\Components");
  install::testing::BuildSingleProductFolder(machine);
  SilentRun run(machine, std::string("/VERYSILENT /NOIDEINSTALL /IDE=D7,D29 /LOG=C:\\setup.log /DIR=") + kDest);
  EXPECT_EQ(run.Run(), SetupExitCode::Installed) << run.Log();
  EXPECT_TRUE(machine.files.folderExists(std::string(kDest) + "\\Lib\\Delphi 7"));
  EXPECT_TRUE(machine.files.folderExists(std::string(kDest) + "\\Lib\\RAD Studio 12 Athens for Win32 and Win64"));
  EXPECT_EQ(machine.registry.readString(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win32",
                                        "Search Path"),
            "$(BDSLIB)\\$(Platform)\\release");
}

}  // namespace
}  // namespace hx::unattended::testing
