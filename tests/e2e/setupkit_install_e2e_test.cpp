// setupkit.exe install on a machine prepared with six environments, from
// setup folders that setupkit.exe build makes out of the samples: the machine
// is checked afterwards, then the uninstaller that Add/Remove Programs names
// (driven through its window) or setupkit.exe uninstall gives back the
// machine from before, apart from the documented leftovers.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {

using platform::RootKey;

const std::string kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::string kSharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

class SetupkitInstall : public SetupProgram {
 protected:
  void SetUp() override {
    SetupProgram::SetUp();
    char temp[MAX_PATH + 1] = {};
    GetTempPathA(sizeof temp, temp);
    scratch = temp;  // outside the folders the machine's state lists
  }

  ConsoleRun setupkit(const std::string& arguments) {
    return runConsole(quoted(ownFolder() + "setupkit.exe") + " " + arguments, scratch);
  }

  // setupkit.exe build of a sample into C:\HxE2E\<name>\Setup, with the
  // setup.exe and uninstall.exe built beside the test.
  std::string buildSample(const std::string& sample, const std::string& name) {
    const std::string folder = "C:\\HxE2E\\" + name + "\\Setup";
    const auto built = setupkit("build " + quoted(samplesFolder() + sample) + " " + quoted(folder) + " --seed 1");
    EXPECT_EQ(built.exitCode, 0) << built.out << built.err;
    return folder;
  }

  // The machine after the uninstaller, as a difference to `before` without
  // the leftover every installation here has: the company key that setup's
  // registration made on the way (a parent key, not recorded).
  std::vector<std::string> changesSince(const std::vector<std::string>& before) {
    auto changes = difference(before, machineState(p));
    std::erase(changes, "key HKCU\\Software\\Halvex Software");
    return changes;
  }

  std::string readValue(RootKey root, const std::string& key, const std::string& name) {
    return p.registry.readString(root, key, name).value_or("<missing>");
  }

  std::string scratch;
};

TEST_F(SetupkitInstall, TheSampleLibraryGoesIntoEveryEnvironmentAndTheUninstallerTakesItAllBack) {
  const std::string setupFolder = buildSample("controls", "KitControls");
  const std::string dest = "C:\\HxE2E\\KitControls\\Dest\\Halvex Controls";
  p.files.createFolderPath("C:\\HxE2E\\KitControls\\Dest");
  const auto before = machineState(p);

  const auto run = setupkit("install " + quoted(setupFolder) + " --dest " + quoted(dest));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out,
            "Halvex Controls 1.0 is installed.\nRestart your IDE: THxGauge and THxLed are on the Halvex page.\n");
  EXPECT_NE(run.err.find("100%\n"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("warning:"), std::string::npos) << run.err;

  // Files in the destination.
  for (const char* name : {"uninstall.log", "uninstall.exe", "Source\\HxGauge.pas", "Lib\\Delphi 7\\HxGauge.dcu",
                           "Help\\HxControls.hlp", "Demos\\CB6\\GaugeDemo.bpr", "Bin\\HxGaugeViewer.exe"})
    EXPECT_TRUE(p.files.fileExists(dest + "\\" + name)) << name;

  // Add/Remove Programs and the product's own key.
  const std::string arp = kUninstallKey + "Halvex Controls";
  const std::string uninstallString = readValue(RootKey::LocalMachine, arp, "UninstallString");
  EXPECT_EQ(uninstallString, quoted(keptUninstallerFolder("Halvex Controls") + "uninstall.exe"));
  EXPECT_EQ(readValue(RootKey::LocalMachine, arp, "DisplayName"), "Halvex Controls");
  EXPECT_EQ(readValue(RootKey::LocalMachine, arp, "DisplayIcon"), keptUninstallerFolder("Halvex Controls") + "uninstall.ico");
  EXPECT_EQ(readValue(RootKey::CurrentUser, "SOFTWARE\\Halvex Software\\Halvex Controls", "InstallDir"), dest);

  // The file association.
  EXPECT_EQ(readValue(RootKey::ClassesRoot, ".hxg", ""), "Halvex.GaugeFile");
  EXPECT_EQ(readValue(RootKey::ClassesRoot, "Halvex.GaugeFile\\shell\\open\\command", ""),
            quoted(dest + "\\Bin\\HxGaugeViewer.exe") + " \"%1\"");

  // In each environment: its library folder in front of the search path of
  // its own key and no other, its runtime package in the system folder.
  const SystemFolders system = systemFolders();
  const struct {
    const char* key;
    const char* libFolder;
    const char* runtimePackage;
    const char* package64;  // the design-time package of the 64-bit IDE, or ""
  } environments[] = {
      {"Software\\Borland\\Delphi\\7.0", "Delphi 7", "HxControls70.bpl", ""},
      {"Software\\Borland\\C++Builder\\6.0", "C++ Builder 6", "HxControls60.bpl", ""},
      {"Software\\Borland\\BDS\\5.0", "Delphi and C++ Builder 2007 for Win32", "HxControls110.bpl", ""},
      {"Software\\Embarcadero\\BDS\\22.0", "RAD Studio 11 Alexandria for Win32 and Win64", "HxControls280.bpl", ""},
      {"Software\\Embarcadero\\BDS\\23.0", "RAD Studio 12 Athens for Win32 and Win64", "HxControls290.bpl",
       "dclHxControls290.bpl"},
      {"Software\\Embarcadero\\BDS\\37.0", "RAD Studio 13 Florence for Win32 and Win64", "HxControls370.bpl",
       "dclHxControls370.bpl"},
  };
  for (const auto& e : environments) {
    SCOPED_TRACE(e.libFolder);
    const std::string lib = dest + "\\Lib\\" + e.libFolder;
    EXPECT_EQ(readValue(RootKey::CurrentUser, std::string(e.key) + "\\Library", "Search Path"), lib + ";");
    EXPECT_TRUE(p.files.fileExists(lib + "\\" + e.runtimePackage));
    EXPECT_TRUE(p.files.fileExists(system.of32 + e.runtimePackage));
    // Counted in the 32-bit view, under the name a 32-bit program uses.
    EXPECT_EQ(p.registry.readDword(RootKey::LocalMachine, kSharedDlls, system.named + e.runtimePackage),
              std::optional<std::uint32_t>(1));
    if (*e.package64) {
      EXPECT_TRUE(p.files.fileExists(lib + "\\x64\\" + e.package64));
      EXPECT_EQ(readValue(RootKey::CurrentUser, std::string(e.key) + "\\Known Packages x64",
                          lib + "\\x64\\" + e.package64),
                "Halvex Controls Package");
      // The 64-bit runtime package has the 32-bit one's name: it goes to the
      // native system folder, counted in the 64-bit view.
      EXPECT_NE(p.files.readAll(system.of64 + e.runtimePackage).find("64-bit runtime package"), std::string::npos)
          << "the 64-bit runtime package in the native system folder";
      EXPECT_EQ(p.registry.view64().readDword(RootKey::LocalMachine, kSharedDlls, system.named + e.runtimePackage),
                std::optional<std::uint32_t>(1));
      if (system.shipped) {
        EXPECT_EQ(p.files.readAll(system.of32 + e.runtimePackage).find("64-bit"), std::string::npos)
            << "the 32-bit runtime package stays in the 32-bit system folder";
      }
    }
  }
  // RAD Studio 11 has no 64-bit IDE: no list was made for it.
  EXPECT_FALSE(p.registry.keyExists(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\22.0\\Known Packages x64"));
  // The C++Builder demo project points at the library folder.
  EXPECT_NE(p.files.readAll(dest + "\\Demos\\CB6\\GaugeDemo.bpr").find(dest + "\\Lib\\C++ Builder 6"),
            std::string::npos);
  EXPECT_TRUE(p.files.fileExists("C:\\HxIDE\\Delphi7\\Help\\HxControls.hlp"));
  EXPECT_TRUE(p.files.fileExists("C:\\HxIDE\\Studio23\\Help\\Doc\\HxControls.hxs"));

  runUninstaller(uninstallString);
  EXPECT_TRUE(waitUntil([&] { return !p.files.folderExists(dest); }, 30000)) << "folder left behind";
  const auto changes = changesSince(before);
  EXPECT_TRUE(changes.empty()) << ::testing::PrintToString(changes);
}

// An installation into a working folder that already holds the user's own
// C++Builder project: only the demo projects setup unpacked point at the
// library folder; the user's stays byte for byte, and stays after the
// uninstall.
TEST_F(SetupkitInstall, AUsersOwnProjectInTheDestinationStaysByteForByte) {
  const std::string setupFolder = buildSample("controls", "KitOwnProject");
  const std::string dest = "C:\\HxE2E\\KitOwnProject\\Dest\\Halvex Controls";
  const std::string own = dest + "\\Projects\\MyApp.bpr";
  const std::string project =
      "<?xml version='1.0' encoding='utf-8' ?>\r\n<!-- C++Builder XML Project -->\r\n<PROJECT>\r\n"
      "  <INCLUDEPATH value=\"$(BCB)\\include;$(BCB)\\include\\vcl\"/>\r\n"
      "  <LIBPATH value=\"$(BCB)\\lib;$(BCB)\\lib\\obj\"/>\r\n"
      "  <OPTIONS><CFLAG1 value=\"-I$(BCB)\\include\\vcl\"/></OPTIONS>\r\n</PROJECT>\r\n";
  p.files.createFolderPath(dest + "\\Projects");
  p.files.writeAll(own, project);
  const auto before = machineState(p);

  const auto run = setupkit("install " + quoted(setupFolder) + " --dest " + quoted(dest));
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(p.files.readAll(dest + "\\Demos\\CB6\\GaugeDemo.bpr").find(dest + "\\Lib\\C++ Builder 6"),
            std::string::npos)
      << "the demo project was not fixed: the case shows nothing";
  EXPECT_EQ(p.files.readAll(own), project);

  runUninstaller(readValue(RootKey::LocalMachine, kUninstallKey + "Halvex Controls", "UninstallString"));
  // The batch files remove the uninstallers a moment after they end.
  EXPECT_TRUE(waitUntil(
      [&] {
        return !p.files.fileExists(dest + "\\uninstall.exe") &&
               !p.files.folderExists(keptUninstallerFolder("Halvex Controls"));
      },
      30000));
  EXPECT_EQ(p.files.readAll(own), project);
  const auto changes = changesSince(before);
  EXPECT_TRUE(changes.empty()) << ::testing::PrintToString(changes);
}

TEST_F(SetupkitInstall, BothProductsOfTheSetGoIntoTheirFoldersAndTheUninstallerTakesThemBack) {
  const std::string setupFolder = buildSample("suite", "KitSuite");
  const std::string dest = "C:\\HxE2E\\KitSuite\\Dest\\Halvex Suite";
  p.files.createFolderPath("C:\\HxE2E\\KitSuite\\Dest");
  const auto before = machineState(p);

  const auto run = setupkit("install " + quoted(setupFolder) + " --dest " + quoted(dest) + " --no-help");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // The final message once for every product finished.
  EXPECT_EQ(run.out, "Halvex Suite 2.1 is installed.\nHalvex Suite 2.1 is installed.\n");

  for (const char* name : {"uninstall.log", "uninstall.exe", "Dials\\Source\\HxDial.pas",
                           "Dials\\Lib\\Delphi 7\\Dials70.bpl", "Grids\\Lib\\Delphi 7\\Grids70.bpl",
                           "Grids\\Source\\HxGrid.pas"})
    EXPECT_TRUE(p.files.fileExists(dest + "\\" + name)) << name;
  EXPECT_EQ(readValue(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0\\Library", "Search Path"),
            dest + "\\Grids\\Lib\\Delphi 7;" + dest + "\\Dials\\Lib\\Delphi 7;");
  EXPECT_EQ(readValue(RootKey::ClassesRoot, ".hxd", ""), "Halvex.DialFile");
  const std::string uninstallString =
      readValue(RootKey::LocalMachine, kUninstallKey + "Halvex Suite", "UninstallString");
  EXPECT_EQ(uninstallString, quoted(keptUninstallerFolder("Halvex Suite") + "uninstall.exe"));

  runUninstaller(uninstallString);
  EXPECT_TRUE(waitUntil([&] { return !p.files.folderExists(dest); }, 30000)) << "folder left behind";
  const auto changes = changesSince(before);
  EXPECT_TRUE(changes.empty()) << ::testing::PrintToString(changes);
}

// What support asks a customer for: setup's detection, row by row.
TEST_F(SetupkitInstall, IdesPrintsTheDetectedEnvironmentsWithTheirRootDir) {
  const auto run = setupkit("ides");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (const char* line : {
           " 6  D7    Delphi 7: installed, key HKCU\\Software\\Borland\\Delphi\\7.0, RootDir C:\\HxIDE\\Delphi7\n",
           "25  D28   RAD Studio 11 Alexandria for Win32 and Win64: installed, key "
           "HKCU\\Software\\Embarcadero\\BDS\\22.0, RootDir C:\\HxIDE\\Studio22, Known Packages x64 absent\n",
           "26  D29   RAD Studio 12 Athens for Win32 and Win64: installed, key "
           "HKCU\\Software\\Embarcadero\\BDS\\23.0, RootDir C:\\HxIDE\\Studio23, Known Packages x64 present\n",
           "27  D37   RAD Studio 13 Florence for Win32 and Win64: installed, key "
           "HKCU\\Software\\Embarcadero\\BDS\\37.0, RootDir C:\\HxIDE\\Studio37, Known Packages x64 present\n",
           "22  D25   RAD Studio 10.2 Tokyo for Win32 and Win64: not installed, no key "
           "HKCU\\Software\\Borland\\BDS\\19.0 or HKCU\\Software\\Embarcadero\\BDS\\19.0, RootDir none, "
           "Known Packages x64 absent\n"})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
  // Exactly the six environments of the machine count as installed.
  int installed = 0;
  for (std::size_t at = 0; (at = run.out.find(": installed,", at)) != std::string::npos; ++at) ++installed;
  EXPECT_EQ(installed, 6) << run.out;
}

// A library pack cut short: setup's fatal path takes back what the run did
// before the message; the machine is as before, with nothing to uninstall.
TEST_F(SetupkitInstall, ADamagedLibraryPackStopsWithItsMessageAndLeavesTheMachineAsBefore) {
  const auto s = makeSetupFolder(p, {.name = "KitDamaged", .damagedLibraryPack = true});
  const auto before = machineState(p);

  const auto run = setupkit("install " + quoted(s.folder.substr(0, s.folder.size() - 1)) + " --dest " +
                            quoted(s.destination));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  // The reader's reason, then setup's words, as the last line after the progress.
  const std::string lastLine = run.err.substr(run.err.rfind('\n', run.err.size() - 2) + 1);
  EXPECT_EQ(lastLine.substr(0, lastLine.find(" length = ")),
            "UnpackArchive: file table record 1 reaches past the end of the file,")
      << run.err;
  const std::string ending = ". Possibly data file is missed or corrupted.\n";
  ASSERT_GE(lastLine.size(), ending.size());
  EXPECT_EQ(lastLine.substr(lastLine.size() - ending.size()), ending) << run.err;
  // The run took itself back before the message: no log, nothing to uninstall.
  EXPECT_NE(run.err.find("Undoing changes...\n"), std::string::npos) << run.err;
  EXPECT_FALSE(p.files.fileExists(s.destination + "\\uninstall.log"));
  EXPECT_FALSE(p.files.folderExists(s.destination));
  const auto changes = changesSince(before);
  EXPECT_TRUE(changes.empty()) << ::testing::PrintToString(changes);
}

// A setup folder for an environment the machine lacks: setup's warning and its
// message, exit 1, and the machine as before: no folder, no log, no
// Add/Remove Programs entry registered on the way.
TEST_F(SetupkitInstall, NoDetectedEnvironmentStopsWithSetupsMessageAndLeavesTheMachineAsBefore) {
  const auto s = makeSetupFolder(p, {.name = "KitNoEnvironment", .onlyAbsentEnvironment = true});
  const auto before = machineState(p);

  const auto run = setupkit("install " + quoted(s.folder.substr(0, s.folder.size() - 1)) + " --dest " +
                            quoted(s.destination));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.find("warning: Setup was unable to find IDE (Delphi or C++ Builder). "), 0u) << run.err;
  const std::string ending = "\nThere is no enviroments (Delphi, C++ Builder) to install to. Setup aborted.\n";
  ASSERT_GE(run.err.size(), ending.size()) << run.err;
  EXPECT_EQ(run.err.substr(run.err.size() - ending.size()), ending) << run.err;
  EXPECT_FALSE(p.files.folderExists(s.destination));
  EXPECT_FALSE(p.registry.keyExists(RootKey::LocalMachine, kUninstallKey + "MyLib"));
  const auto changes = changesSince(before);
  EXPECT_TRUE(changes.empty()) << ::testing::PrintToString(changes);
}

}  // namespace
}  // namespace hx::e2e
