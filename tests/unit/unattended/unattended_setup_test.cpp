// The command line's options mapped onto the prepared run, the refusals that
// change nothing, and the exit codes.
#include <gtest/gtest.h>

#include "run/rights_check.h"
#include "unattended_fixture.h"
#include "util/bad_command_line.h"

namespace hx::unattended::testing {
namespace {

using install::testing::kRowCB6;
using install::testing::kRowD2007;
using install::testing::kRowD7;
using install::testing::kRowRS12;
using platform::RootKey;
using setup::SetupExitCode;

// Puts the whole starting state in place before the driver reads any of it: four environments, a
// Program Files folder for the default destination, and a setup folder. With `set` that folder
// offers two products, so that /PRODUCTS has something to choose from; without it there is one.
void PrepareMachine(fakes::FakePlatform& machine, bool set = false) {
  install::testing::PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Program Files");
  set ? install::testing::BuildTwoProductSet(machine) : install::testing::BuildSingleProductFolder(machine);
}

// Reads the selection from the run's own state, not from the choices the command line filled in.
// Rows come out in table order, so an expected vector must be ascending whatever order /IDE names
// them in.
std::vector<int> SelectedRows(const run::RunState& state) {
  std::vector<int> rows;
  for (int row = 0; row < setup::kIDECount; ++row)
    if (state.IDEs[static_cast<std::size_t>(row)].Selected) rows.push_back(row);
  return rows;
}

TEST(UnattendedSetup, WithoutOptionsInstallsIntoTheDetectedEnvironmentsBelowProgramFiles) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  SilentRun run(machine, "/VERYSILENT /LOG=C:\\setup.log");
  EXPECT_EQ(run.Run(), SetupExitCode::Installed);
  EXPECT_EQ(run.state.DestDir, "C:\\Program Files\\Halvex Grid");
  EXPECT_EQ(SelectedRows(run.state), (std::vector<int>{kRowCB6, kRowD7, kRowD2007, kRowRS12}));
  EXPECT_TRUE(machine.files.fileExists("C:\\Program Files\\Halvex Grid\\uninstall.log"));
  // The driver's platform has LogBoxes where the machine has its recording boxes, so an entry here
  // would mean a message that went round the log to a window.
  EXPECT_TRUE(machine.boxes.shown.empty());
  const std::string log = run.Log();
  // Four characters are "0%" and its line end: progress is the first thing written, with no
  // message ahead of it.
  EXPECT_EQ(log.substr(0, 4), "0%\r\n");
  // The line end in front makes 100% stand on a line of its own.
  EXPECT_NE(log.find("\r\n100%\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Thank you for choosing Halvex Grid"), std::string::npos) << log;
}

TEST(UnattendedSetup, TheDestinationDefaultsToTheEarlierInstallationsFolder) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  // The earlier installation is known only by this per-user value, and it wins over the default
  // below Program Files.
  machine.registry.openKey(RootKey::CurrentUser, "SOFTWARE\\Halvex\\Halvex Grid", true);
  machine.registry.writeString(RootKey::CurrentUser, "SOFTWARE\\Halvex\\Halvex Grid", "InstallDir", "C:\\Team\\Grid");
  // Without /LOG there is no log to read, so this test looks at the state and the machine alone.
  SilentRun run(machine, "/VERYSILENT");
  EXPECT_EQ(run.Run(), SetupExitCode::Installed);
  EXPECT_EQ(run.state.DestDir, "C:\\Team\\Grid");
  // Created without a question.
  EXPECT_TRUE(machine.files.fileExists("C:\\Team\\Grid\\uninstall.log"));
  EXPECT_TRUE(machine.boxes.shown.empty());
}

TEST(UnattendedSetup, OptionsSetTheDestinationTheEnvironmentsAndTheBoxes) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  // The quotes keep a folder with a blank in it one value. The names of /IDE are matched whatever
  // their case, and D29 stands for the RAD Studio 12 row.
  SilentRun run(machine, "/SILENT /DIR=\"C:\\Team Libs\\Grid\" /IDE=d7,D29 /NOIDEINSTALL /NOHELP");
  // Prepare and Install are called apart here, not through Run, so that the choices can be read
  // between them. An empty result means the line was not refused.
  ASSERT_EQ(run.driver.Prepare(), std::nullopt);
  EXPECT_EQ(run.context.choices.destination, "C:\\Team Libs\\Grid");
  // /NOIDEINSTALL clears only this choice; the environments named by /IDE are still selected, as
  // the rows further down show.
  EXPECT_FALSE(run.context.choices.installIntoIDE);
  EXPECT_EQ(run.driver.Install(), SetupExitCode::Installed);
  // Two names on the line give a count of 2, read once Install has run.
  EXPECT_EQ(run.context.choices.checkedEnvironments, 2);
  EXPECT_EQ(SelectedRows(run.state), (std::vector<int>{kRowD7, kRowRS12}));
  // Nothing registered into the IDEs' package lists.
  EXPECT_EQ(machine.registry.readString(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0\\Known Packages x64",
                                        "C:\\Team Libs\\Grid\\Lib\\RAD Studio 12 Athens for Win32 and Win64\\x64\\GDcl290.bpl"),
            std::nullopt);
}

TEST(UnattendedSetup, ProductsOfASetDefaultToAllAndFollowTheList) {
  struct Case {
    const char* arguments;
    // One flag for each product in the set's order. The command line counts from 1 and the vector
    // from 0, so /PRODUCTS=2 gives {false, true}.
    std::vector<bool> checked;
  };
  // The last case names the products backwards and still expects both flags set: the list says
  // which products, not in what order.
  for (const Case& c : {Case{"/VERYSILENT", {true, true}}, Case{"/VERYSILENT /PRODUCTS=2", {false, true}},
                        Case{"/VERYSILENT /PRODUCTS=2,1", {true, true}}}) {
    SCOPED_TRACE(c.arguments);
    fakes::FakePlatform machine;
    PrepareMachine(machine, true);
    SilentRun run(machine, c.arguments);
    ASSERT_EQ(run.driver.Prepare(), std::nullopt);
    EXPECT_EQ(run.context.choices.productsChecked, c.checked);
  }
}

// Refused before anything is changed: the line is wrong for this setup
// folder (2), or this machine lacks what it names (4).
TEST(UnattendedSetup, RefusalsChangeNothing) {
  // `code` also decides how the refusal arrives. Empty, Run throws and `text` is the exception's
  // message; set, Run returns the code and `text` is the complete log, line end included.
  struct Case {
    const char* behaviour;
    const char* arguments;
    bool set;
    bool d7Missing;
    std::optional<SetupExitCode> code;  // nullopt: BadCommandLine
    const char* text;                   // the refusal's message, or the log
  };
  // D37 and D7 fail differently: the setup has no library for D37 at all, which makes the line
  // itself wrong, while D7 has a library and only its environment is gone from the machine. In
  // that last case D29 is present, and the log names D7 alone.
  const Case cases[] = {
      {"a product number outside the set", "/VERYSILENT /PRODUCTS=3", true, false, std::nullopt,
       "/PRODUCTS names product 3, but this setup has products 1 to 2."},
      {"a second product of a single one", "/VERYSILENT /PRODUCTS=2", false, false, std::nullopt,
       "/PRODUCTS names product 2, but this setup has one product."},
      {"an environment the setup has no library for", "/VERYSILENT /IDE=D7,D37", false, false, std::nullopt,
       "/IDE names D37, for which this setup has no library."},
      {"a destination that is no full path", "/VERYSILENT /DIR=Libs\\Grid", false, false, std::nullopt,
       "/DIR: Please enter the full path of the destination folder, beginning with a drive letter and a "
       "backslash (for example C:\\Components) or with a network share (\\\\server\\share)."},
      {"an environment this machine lacks", "/VERYSILENT /IDE=D29,D7 /LOG=C:\\setup.log", false, true,
       SetupExitCode::NoEnvironment,
       "/IDE names D7 (Delphi 7), which is not installed for this user on this computer.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    fakes::FakePlatform machine;
    PrepareMachine(machine, c.set);
    // Must come before the snapshot, or the key deleted here would count as a change made by
    // setup.
    if (c.d7Missing) machine.registry.deleteKeyTree(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0");
    const auto before = install::testing::MachineState(machine);
    SilentRun run(machine, c.arguments);
    // The case with a code is the one whose line has /LOG, so only here is there a log to compare.
    if (c.code) {
      EXPECT_EQ(run.Run(), *c.code);
      EXPECT_EQ(run.Log(), c.text);
      // The log is the one file the run may write; it goes before the machine is compared.
      machine.files.deleteFile(kLogFile);
    } else {
      try {
        run.Run();
        // Reached only if Run returns. Without it, a line wrongly accepted would pass this branch
        // unnoticed.
        ADD_FAILURE() << "not refused";
      } catch (const BadCommandLine& e) {
        EXPECT_STREQ(e.what(), c.text);
      }
    }
    EXPECT_EQ(install::testing::Difference(before, install::testing::MachineState(machine)),
              std::vector<std::string>{});
    EXPECT_TRUE(machine.boxes.shown.empty());
  }
}

// The program ends with 2 and the reason and the usage in the log, as for
// any other line this setup refuses; no folder is made, nothing registered.
TEST(UnattendedSetup, ADirSetupMayNotUseEndsWithTwoAndTheReasonInTheLog) {
  // The reasons repeat the folder as it was typed, but the last one names the Windows folder in
  // the machine's own spelling: C:\Windows\Grid is recognised as below C:\WINDOWS, so case does
  // not matter.
  const struct {
    const char* dir;
    const char* reason;
  } cases[] = {
      {"\\\\.\\PhysicalDrive0",
       "/DIR: The folder \\\\.\\PhysicalDrive0 cannot be used: a path beginning with \\\\.\\ reaches devices and "
       "names that Windows otherwise refuses."},
      {"C:\\Program Files\\Grid. ",
       "/DIR: The folder C:\\Program Files\\Grid.  cannot be used: the name \"Grid. \" ends with a space, which "
       "Windows drops."},
      {"C:\\Program Files\\lpt1.txt\\Grid",
       "/DIR: The folder C:\\Program Files\\lpt1.txt\\Grid cannot be used: lpt1.txt is a name Windows reserves for "
       "a device."},
      {"C:\\Windows\\Grid",
       "/DIR: The folder C:\\Windows\\Grid cannot be used: Setup does not install into the Windows folder "
       "C:\\WINDOWS or its subfolders."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    fakes::FakePlatform machine;
    PrepareMachine(machine);
    const auto before = install::testing::MachineState(machine);
    // The quotes are needed for the blank inside "Program Files" and for the one that ends "Grid.
    // ", which must reach the check for its reason to be given.
    SilentRun run(machine, std::string("/VERYSILENT /LOG=C:\\setup.log /DIR=\"") + c.dir + "\"");
    // No exit code of setup: it stays if Run does not throw, and the comparison with 2 then fails.
    int code = -1;
    try {
      run.Run();
    } catch (BadCommandLine& refusal) {
      // As the program reports a line refused once the setup folder was read.
      refusal.setLogFile(run.line.log);
      // Reported over the machine's own platform, whose boxes record what is shown. The check for
      // empty boxes below therefore proves that a refusal with a log file opens no window.
      code = ReportBadCommandLine(machine.platform, refusal);
    }
    EXPECT_EQ(code, 2);
    // The reason, an empty line, then the usage, and nothing else: no progress was written before
    // the refusal.
    EXPECT_EQ(run.Log(), std::string(c.reason) + "\r\n\r\n" + setup::kSetupUsage + "\r\n");
    EXPECT_TRUE(machine.boxes.shown.empty());
    // Still empty, so the run never got as far as an uninstall log.
    EXPECT_FALSE(run.state.UninstallLog);
    machine.files.deleteFile(kLogFile);
    EXPECT_EQ(install::testing::Difference(before, install::testing::MachineState(machine)),
              std::vector<std::string>{});
  }
}

TEST(UnattendedSetup, NoEnvironmentDetectedEndsWithFourAndTheWizardsTexts) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  // The keys of all four environments the machine was prepared with; one left behind would be
  // detected and installed into.
  for (const char* key : {"Software\\Borland\\Delphi\\7.0", "Software\\Borland\\C++Builder\\6.0",
                          "Software\\Borland\\BDS\\5.0", "Software\\Embarcadero\\BDS\\23.0"})
    machine.registry.deleteKeyTree(RootKey::CurrentUser, key);
  SilentRun run(machine, "/VERYSILENT /LOG=C:\\setup.log");
  EXPECT_EQ(run.Run(), SetupExitCode::NoEnvironment);
  const std::string log = run.Log();
  // Found at position 0: no progress line comes first, so the run ended before the engine reported
  // anything.
  EXPECT_EQ(log.find("Setup was unable to find IDE (Delphi or C++ Builder)."), 0u) << log;
  EXPECT_NE(log.find("\r\nThere is no enviroments (Delphi, C++ Builder) to install to. Setup aborted.\r\n"),
            std::string::npos)
      << log;
  EXPECT_FALSE(machine.files.folderExists("C:\\Program Files\\Halvex Grid"));
}

TEST(UnattendedSetup, ADamagedPackEndsWithOneAndSetupsMessageInTheLog) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  // Overwrites a pack the setup folder already had. The file is there but cannot be read, so the
  // damage shows only when the engine unpacks it, unlike the missing file in the next test.
  machine.files.writeAll(std::string(install::testing::kSetupFolder) + "GD7.eid", "not a pack");
  SilentRun run(machine, "/VERYSILENT /LOG=C:\\setup.log");
  EXPECT_EQ(run.Run(), SetupExitCode::Fatal);
  EXPECT_NE(run.Log().find("\r\nUnpackArchive: error reading archive header: Stream read error. Possibly data file is "
                           "missed or corrupted.\r\n"),
            std::string::npos)
      << run.Log();
  // Failed, not Normal: the engine had started, and the exit code comes from its failure.
  EXPECT_EQ(run.engine.InstallStatus, install::InstallState::Failed);
  EXPECT_TRUE(machine.boxes.shown.empty());
}

TEST(UnattendedSetup, AMissingSetupFileEndsWithOneBeforeAnyWindow) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  // A file that is absent is noticed before the engine starts, so the destination folder is not
  // even created.
  machine.files.deleteFile(std::string(install::testing::kSetupFolder) + "GShared.eid");
  SilentRun run(machine, "/VERYSILENT /LOG=C:\\setup.log");
  EXPECT_EQ(run.Run(), SetupExitCode::Fatal);
  EXPECT_NE(run.Log().find("GShared.eid"), std::string::npos) << run.Log();
  EXPECT_FALSE(machine.files.folderExists("C:\\Program Files\\Halvex Grid"));
}

// A running IDE holds a package setup must replace: a silent run has nobody
// to close it, so it names the IDE in the log, ends with 5 and leaves the
// machine as it was.
TEST(UnattendedSetup, FilesInUseEndWithFiveTheHoldersInTheLogAndNothingChanged) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  // Without a file already in this place setup would have nothing to replace there, and a program
  // holding it would not matter.
  machine.files.addFile("C:\\WINDOWS\\system32\\GRt70.bpl", "another product's");
  const auto before = install::testing::MachineState(machine);
  // The program's path lies below Delphi 7's root folder, and the log names it as "Delphi 7
  // (delphi32.exe, process 4812)". The second list holds the files it has open.
  machine.processes.programs.push_back(
      {{4812, "delphi32.exe", std::string(install::testing::kD7Root) + "\\Bin\\delphi32.exe", ""},
       {"C:\\WINDOWS\\system32\\GRt70.bpl"},
       {}});
  SilentRun run(machine, "/VERYSILENT /LOG=C:\\setup.log");
  EXPECT_EQ(run.Run(), SetupExitCode::FilesInUse);
  EXPECT_EQ(run.engine.InstallStatus, install::InstallState::Normal) << "the engine never ran";
  // The complete log: two messages of one line each, and no percentage, since the engine did not
  // start.
  EXPECT_EQ(run.Log(),
            "Setup has detected that you didn't close your Delphi or C++ Builder IDE. This may cause an installation "
            "error. Please, close Delphi or C++ Builder IDE and press OK to continue.\r\n"
            "Programs hold files that setup must replace: Delphi 7 (delphi32.exe, process 4812) Files in use: "
            "C:\\WINDOWS\\system32\\GRt70.bpl Close these programs, then choose Retry. Cancel ends setup without "
            "changing anything.\r\n");
  EXPECT_TRUE(machine.boxes.shown.empty());
  // Ends the uninstall log's life here and not with the test, so that the machine is compared
  // after the run has let go of it.
  run.state.UninstallLog.reset();
  machine.files.deleteFile("C:\\setup.log");
  EXPECT_EQ(install::testing::Difference(before, install::testing::MachineState(machine)), std::vector<std::string>{});
}

// Run without an administrator's rights, setup would skip the Add/Remove
// Programs entry and fail on the runtime packages at the end of its run: it
// says so first, with a code of its own, and changes nothing.
TEST(UnattendedSetup, WithoutTheRightsItNeedsSetupEndsWithSevenBeforeAnyChange) {
  // Each row makes one place unwritable through `arm` and expects `place` in the message, spelled
  // as the user reads it.
  const struct {
    const char* what;
    void (*arm)(fakes::FakePlatform&);
    const char* place;
  } rows[] = {
      {"the machine's uninstall key cannot be written",
       [](fakes::FakePlatform& m) { m.registry.faults.failAlways("openKey", "CurrentVersion\\Uninstall"); },
       "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"},
      {"the system folder cannot be written",
       [](fakes::FakePlatform& m) { m.files.faults.failAlways("createFolder", "system32"); },
       "C:\\WINDOWS\\system32"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fakes::FakePlatform machine;
    PrepareMachine(machine);
    const auto before = install::testing::MachineState(machine);
    // Armed after the first snapshot and cleared before the second, so that both read the machine
    // with no fault in their way.
    row.arm(machine);
    SilentRun run(machine, "/VERYSILENT /LOG=C:\\setup.log");
    EXPECT_EQ(run.Run(), SetupExitCode::MissingRights);
    EXPECT_EQ(run.Log(), std::string("Setup cannot write to ") + row.place +
                             ". Installing Halvex Grid needs the rights of an administrator: start setup again with "
                             "\"Run as administrator\".\r\n");
    machine.files.deleteFile("C:\\setup.log");
    machine.registry.faults.clear();
    machine.files.faults.clear();
    EXPECT_EQ(install::testing::Difference(before, install::testing::MachineState(machine)),
              std::vector<std::string>{});
  }
}

// A product without runtime packages never writes the system folder: it
// needs no rights there.
TEST(UnattendedSetup, AProductWithoutRuntimePackagesNeedsNoSystemFolder) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  // The fault stays on for both checks below: what changes the answer is the product, not the
  // folder.
  machine.files.faults.failAlways("createFolder", "system32");
  // A state filled by hand, with no driver, so that the check is asked directly and sees nothing
  // but the package names given here.
  run::RunState state;
  state.SetupSettings.resize(1);
  EXPECT_EQ(run::UnwritablePlace(machine.platform, state), std::nullopt);
  // One runtime package name, for one environment of one product, is enough to make the system
  // folder needed.
  state.SetupSettings[0].TargetIDEs[6].RunTimePackageFileName64 = "GRt70.bpl";
  EXPECT_EQ(run::UnwritablePlace(machine.platform, state), "C:\\WINDOWS\\system32");
}

}  // namespace
}  // namespace hx::unattended::testing
