// Leaving the destination page: the folder, the log, the uninstaller beside
// it, the product's registration, confirming again; the file association.
#include "install/accept_destination.h"
#include "install/product_registration.h"

#include <gtest/gtest.h>

#include "install_machine.h"
#include "platform/error.h"
#include "uninstlog/log_entries.h"

namespace hx::install::testing {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;
using platform::RootKey;

// The product's own key is read under HKCU, the Add/Remove Programs entry under HKLM; both end in
// the product name.
constexpr const char* kProductKey = "SOFTWARE\\Halvex\\Halvex Grid";
constexpr const char* kArpKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Halvex Grid";

// Each test starts with its own machine that has the four environments and a single-product setup
// folder. An Installation made in a test works on that machine, so what it does can be read from
// the fakes afterwards.
class AcceptDestinationTest : public ::testing::Test {
 protected:
  AcceptDestinationTest() {
    PrepareFourEnvironments(machine);
    BuildSingleProductFolder(machine);
  }
  // "<missing>" tells an absent value from one that is there but empty, which would otherwise
  // compare alike.
  std::string value(RootKey root, const std::string& key, const std::string& name) {
    return machine.registry.readString(root, key, name).value_or("<missing>");
  }
  fakes::FakePlatform machine;
};

// A new folder: one question, then the folder, the log, the uninstaller and both registry entries.
// No answer is queued, so the default of the fake boxes has to count as Yes.
TEST_F(AcceptDestinationTest, CreatesTheFolderOnYesThenLogsCopiesTheUninstallerAndRegisters) {
  Installation setup(machine);
  setup.Prepare("C:\\Program Files\\Halvex Grid");
  ASSERT_TRUE(setup.Accept());

  ASSERT_EQ(machine.boxes.shown.size(), 1u);
  EXPECT_EQ(machine.boxes.shown[0].kind, BoxKind::Confirmation);
  EXPECT_EQ(machine.boxes.shown[0].text, "The directory does not exists. Do you want Setup to create it for you?");
  EXPECT_EQ(machine.boxes.shown[0].buttons, Buttons::YesCancel);

  const std::string dir = "C:\\Program Files\\Halvex Grid\\";
  EXPECT_EQ(machine.files.contents(dir + "uninstall.exe"), "MZ uninstaller");
  EXPECT_EQ(value(RootKey::CurrentUser, kProductKey, "InstallDir"), "C:\\Program Files\\Halvex Grid");
  EXPECT_EQ(value(RootKey::CurrentUser, kProductKey, "Version"), "2.5");
  EXPECT_EQ(value(RootKey::CurrentUser, kProductKey, "InstallationDate"), "12.12.2026 21:23:07");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "DisplayIcon"), dir + "uninstall.ico");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "DisplayName"), "Halvex Grid");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "DisplayVersion"), "2.5");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "Publisher"), "Halvex");  // the settings' CompanyName
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "UninstallString"),
            "\"C:\\Program Files\\Halvex Grid\\uninstall.exe\"");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "URLInfoAbout"), "https://www.halvex.example");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "URLUpdateInfo"), "https://www.halvex.example");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "HelpLink"), "https://www.halvex.example");
  // The same day as InstallationDate above, 12.12.2026, written as year, month and day without
  // separators.
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "InstallDate"), "20261212");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "InstallLocation"), "C:\\Program Files\\Halvex Grid");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "QuietUninstallString"),
            "\"C:\\Program Files\\Halvex Grid\\uninstall.exe\" /VERYSILENT");
  // No modify or repair: Windows offers neither button.
  EXPECT_EQ(machine.registry.readDword(RootKey::LocalMachine, kArpKey, "NoModify"), 1u);
  EXPECT_EQ(machine.registry.readDword(RootKey::LocalMachine, kArpKey, "NoRepair"), 1u);

  setup.state.UninstallLog.reset();
  const std::string log = machine.files.contents(dir + "uninstall.log");
  // Compares only the start, up to the first line of kind 2: the header, the folder setup created,
  // then the two files it copied. The log object is released first, so the file is read once the
  // writer is done with it.
  EXPECT_EQ(log.substr(0, log.find("\r\n2\t")),
            "!\tHalvex Grid\t2.5\t12.12.2026 21:23:07\r\n"
            "D\tC:\\Program Files\\Halvex Grid\r\n"
            "F\tC:\\Program Files\\Halvex Grid\\uninstall.exe\r\n"
            "F\tC:\\Program Files\\Halvex Grid\\uninstall.ico");
}

// The folder exists beforehand, so no question is asked. The path is entered with a trailing
// backslash, which must not show up doubled in the registered names.
TEST_F(AcceptDestinationTest, WithoutAnIconBesideSetupTheEntryShowsTheUninstallersIcon) {
  machine.files.deleteFile(std::string(kSetupFolder) + "uninstall.ico");
  machine.files.addFolder("C:\\Grid");
  Installation setup(machine);
  setup.Prepare("C:\\Grid\\");
  ASSERT_TRUE(setup.Accept());
  EXPECT_TRUE(machine.boxes.shown.empty());
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "DisplayIcon"), "C:\\Grid\\uninstall.exe");
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "UninstallString"), "\"C:\\Grid\\uninstall.exe\"");
  EXPECT_FALSE(machine.files.fileExists("C:\\Grid\\uninstall.ico"));
}

// Each row lacks a part of a full path: C:Halvex is relative to the current folder of drive C,
// \Halvex names no drive, \\server names no share, and 1: is not a drive letter. The state is
// compared after each row, so a change is reported with the path that caused it.
TEST_F(AcceptDestinationTest, RefusesWhatIsNotAFullPathAndCreatesNothing) {
  const auto before = MachineState(machine);
  for (const char* path : {"", "Halvex", "Program Files\\Halvex", "\\Halvex", "C:Halvex", "\\\\server", "\\\\server\\",
                           "1:\\Halvex", ":\\x"}) {
    SCOPED_TRACE(path);
    machine.boxes.shown.clear();
    Installation setup(machine);
    setup.Prepare(path);
    EXPECT_FALSE(setup.Accept());
    ASSERT_EQ(machine.boxes.shown.size(), 1u);
    EXPECT_EQ(machine.boxes.shown[0].kind, BoxKind::Information);
    EXPECT_EQ(machine.boxes.shown[0].text,
              "Please enter the full path of the destination folder, beginning with a drive letter and a backslash "
              "(for example C:\\Components) or with a network share (\\\\server\\share).");
    EXPECT_FALSE(setup.state.UninstallLog);
    EXPECT_EQ(MachineState(machine), before);
  }
}

// Setup runs elevated: a folder it may not use is refused before the
// question, whether it exists or not, and nothing is made or registered.
TEST_F(AcceptDestinationTest, RefusesAFolderItMayNotUseWithTheReasonAndChangesNothing) {
  // Windows lies on D here, so a refusal based on a fixed C:\Windows would miss the last row. That
  // row is in lower case and must still match; D:\WinNT is the parent of the system folder set
  // here.
  machine.system.systemDir = "D:\\WinNT\\System32\\";
  machine.files.addFolder("D:\\WinNT\\Grid");
  const auto before = MachineState(machine);
  // Each row expects its own reason, with the path quoted as entered. The first path ends in a
  // space, hence the two spaces before "cannot" in its message.
  const struct {
    const char* path;
    const char* message;
  } rows[] = {
      {"\\\\?\\C:\\Libs. ",
       "The folder \\\\?\\C:\\Libs.  cannot be used: a path beginning with \\\\?\\ reaches devices and names that "
       "Windows otherwise refuses."},
      {"C:\\", "The folder C:\\ cannot be used: it is the root of a drive."},
      {"Q:\\", "The folder Q:\\ cannot be used: it is the root of a drive."},
      {"C:\\Libs\\..\\Windows",
       "The folder C:\\Libs\\..\\Windows cannot be used: \"..\" is not a folder name; write the path without \".\" "
       "and \"..\"."},
      {"C:\\Libs.\\Grid",
       "The folder C:\\Libs.\\Grid cannot be used: the name \"Libs.\" ends with a dot, which Windows drops."},
      {"C:\\Libs\\CON", "The folder C:\\Libs\\CON cannot be used: CON is a name Windows reserves for a device."},
      {"d:\\winnt\\Grid",
       "The folder d:\\winnt\\Grid cannot be used: Setup does not install into the Windows folder D:\\WinNT or its "
       "subfolders."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    machine.boxes.shown.clear();
    Installation setup(machine);
    setup.Prepare(row.path);
    EXPECT_FALSE(setup.Accept());
    // Exactly one box: the refusal came without the question whether to create the folder.
    ASSERT_EQ(machine.boxes.shown.size(), 1u);
    EXPECT_EQ(machine.boxes.shown[0].kind, BoxKind::Information);
    EXPECT_EQ(machine.boxes.shown[0].text, row.message);
    EXPECT_EQ(machine.boxes.shown[0].buttons, Buttons::Ok);
    EXPECT_FALSE(setup.state.UninstallLog);
    EXPECT_FALSE(setup.context.confirmed);
    EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

// The queued Cancel answers the creation question. Accept() then returns false, and files and
// registry must be the same as before.
TEST_F(AcceptDestinationTest, CancelOnTheQuestionStaysAndCreatesNothing) {
  const auto before = MachineState(machine);
  machine.boxes.answers.push_back(Answer::Cancel);
  Installation setup(machine);
  setup.Prepare("C:\\New\\Grid");
  EXPECT_FALSE(setup.Accept());
  EXPECT_EQ(MachineState(machine), before);
}

// The fault matches any createFolder call whose path contains C:\New, so the parent made on the
// way is covered too. The first box is the question, the second the report.
TEST_F(AcceptDestinationTest, AFolderThatCannotBeMadeIsReported) {
  machine.files.faults.failAlways("createFolder", "C:\\New");
  Installation setup(machine);
  setup.Prepare("C:\\New\\Grid");
  EXPECT_FALSE(setup.Accept());
  ASSERT_EQ(machine.boxes.shown.size(), 2u);
  EXPECT_EQ(machine.boxes.shown[1].kind, BoxKind::Information);
  EXPECT_EQ(machine.boxes.shown[1].text, "Cannot create directory \"C:\\New\\Grid\"");
}

// Two reasons why creation fails: drive Q is not on the machine, and C:\Taken is a file, so no
// folder can lie under it. The file is added before the state is taken, or it would show up as a
// difference.
TEST_F(AcceptDestinationTest, AFolderOnADriveThatIsNotThereIsReportedAfterYesAndLeavesNothing) {
  machine.files.addFile("C:\\Taken", "a file where a folder should go");
  const auto before = MachineState(machine);
  for (const char* path : {"Q:\\Halvex Grid", "C:\\Taken\\Grid"}) {
    SCOPED_TRACE(path);
    machine.boxes.shown.clear();
    Installation setup(machine);
    setup.Prepare(path);
    EXPECT_FALSE(setup.Accept());
    ASSERT_EQ(machine.boxes.shown.size(), 2u);
    EXPECT_EQ(machine.boxes.shown[0].text, "The directory does not exists. Do you want Setup to create it for you?");
    EXPECT_EQ(machine.boxes.shown[1].kind, BoxKind::Information);
    EXPECT_EQ(machine.boxes.shown[1].text, std::string("Cannot create directory \"") + path + "\"");
    EXPECT_EQ(machine.boxes.shown[1].buttons, Buttons::Ok);
    EXPECT_FALSE(setup.state.UninstallLog);
    EXPECT_EQ(MachineState(machine), before);
  }
}

// A file system whose folder creation raises instead of reporting.
class RaisingFolders : public fakes::FakeFileSystem {
 public:
  // Raises only for paths that begin with C:\Raise; others go to the fake as usual.
  bool createFolderPath(const std::string& path) override {
    if (path.rfind("C:\\Raise", 0) == 0) throw hx::PlatformError("device not ready");
    return FakeFileSystem::createFolderPath(path);
  }
};

// The Platform is put together by hand because FakePlatform holds a FakeFileSystem by value, which
// leaves no place for the raising one. A thrown error ends in a Plain box without the path, unlike
// a creation that returns false, which gives an Information box naming the folder.
TEST(AcceptDestination, ACreationThatRaisesShowsThePlainMessage) {
  RaisingFolders files;
  fakes::FakeRegistry registry;
  fakes::FakeShell shell;
  fakes::FakeMessageBoxes boxes;
  fakes::FakeSystem system;
  platform::Platform p{files, registry, shell, boxes, system};
  run::RunState state;
  state.SetupSettings.resize(1);
  InstallContext context{p, state, {}, kSetupFolder, {}, {}, {}};
  context.choices.destination = "C:\\Raise\\Grid";
  EXPECT_FALSE(AcceptDestination(context));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].kind, BoxKind::Plain);
  EXPECT_EQ(boxes.shown[1].text, "Error while creating directory.");
  EXPECT_FALSE(state.UninstallLog);
}

// The second Accept() must undo the first: the first folder goes, the registration points to the
// second, and the new log has no trace of the first. Uninstalling then has to bring back the state
// from before both.
TEST_F(AcceptDestinationTest, ConfirmingAgainTakesTheFirstConfirmationBack) {
  const auto before = MachineState(machine);
  Installation setup(machine);
  setup.Prepare("C:\\First\\Grid");
  ASSERT_TRUE(setup.Accept());
  setup.context.choices.destination = "C:\\Second\\Grid";
  ASSERT_TRUE(setup.Accept());
  EXPECT_FALSE(machine.files.folderExists("C:\\First\\Grid"));
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "UninstallString"), "\"C:\\Second\\Grid\\uninstall.exe\"");

  setup.state.UninstallLog.reset();
  const std::string log = machine.files.contents("C:\\Second\\Grid\\uninstall.log");
  EXPECT_EQ(log.find("First"), std::string::npos) << log;
  Uninstall(machine, "C:\\Second\\Grid\\uninstall.log");
  auto after = MachineState(machine);
  // Parents created on the way are left, as by every installation.
  std::erase_if(after, [](const std::string& line) {
    return line == "C:\\First\\" || line == "C:\\Second\\" || line == "HKCU\\SOFTWARE\\Halvex";
  });
  EXPECT_EQ(Difference(before, after), std::vector<std::string>{});
}

// The first Accept() creates C:\Grid. A second one that simply found the folder there would lose
// the D line that marks it as made by setup, so the line must still follow the header.
TEST_F(AcceptDestinationTest, ConfirmingTheSameNewFolderAgainKeepsItSetupsOwn) {
  Installation setup(machine);
  setup.Prepare("C:\\Grid");
  ASSERT_TRUE(setup.Accept());
  ASSERT_TRUE(setup.Accept());
  setup.state.UninstallLog.reset();
  const std::string log = machine.files.contents("C:\\Grid\\uninstall.log");
  EXPECT_EQ(log.substr(0, log.find("\r\nF")), "!\tHalvex Grid\t2.5\t12.12.2026 21:23:07\r\nD\tC:\\Grid");
  EXPECT_EQ(log.find("!", 1), std::string::npos) << "one header only: " << log;
}

// The folder and its log from an earlier installation are there first. Moving to another folder
// has to remove what the first Accept() appended and keep the earlier bytes exactly, and the
// folder stays because setup did not create it.
TEST_F(AcceptDestinationTest, AnEarlierLogInTheFolderIsCutBackNotDeleted) {
  const std::string earlier = ";\tHalvex Grid\t2.0\t01.01.2025 10:00:00\r\nF\tC:\\Libs\\Grid\\old.txt\r\n";
  machine.files.addFile("C:\\Libs\\Grid\\uninstall.log", earlier);
  machine.files.addFile("C:\\Libs\\Grid\\uninstall.exe", "MZ old uninstaller");
  Installation setup(machine);
  setup.Prepare("C:\\Libs\\Grid");
  ASSERT_TRUE(setup.Accept());
  setup.context.choices.destination = "C:\\Elsewhere";
  machine.files.addFolder("C:\\Elsewhere");
  ASSERT_TRUE(setup.Accept());
  EXPECT_EQ(machine.files.contents("C:\\Libs\\Grid\\uninstall.log"), earlier);
  EXPECT_TRUE(machine.files.folderExists("C:\\Libs\\Grid"));
}

// An earlier registration is written before the state is taken. The uninstaller must bring back
// these texts, not just delete the values.
TEST_F(AcceptDestinationTest, ReinstallingRecordsTheEarlierTextsAndUninstallGivesThemBack) {
  machine.registry.openKey(RootKey::CurrentUser, kProductKey, true);
  machine.registry.openKey(RootKey::LocalMachine, kArpKey, true);
  machine.registry.writeString(RootKey::CurrentUser, kProductKey, "InstallDir", "C:\\Old");
  machine.registry.writeString(RootKey::CurrentUser, kProductKey, "Version", "2.0");
  machine.registry.writeString(RootKey::CurrentUser, kProductKey, "InstallationDate", "01.01.2025");
  machine.registry.writeString(RootKey::LocalMachine, kArpKey, "DisplayName", "Halvex Grid");
  machine.registry.writeString(RootKey::LocalMachine, kArpKey, "InstallLocation", "C:\\Old");
  machine.registry.writeString(RootKey::LocalMachine, kArpKey, "QuietUninstallString",
                               "\"C:\\Old\\uninstall.exe\" /VERYSILENT");
  const auto before = MachineState(machine);
  Installation setup(machine);
  setup.Prepare("C:\\Grid");
  ASSERT_TRUE(setup.Accept());
  // Shows that the old text really was overwritten; otherwise the comparison at the end would pass
  // without any restoring.
  EXPECT_EQ(value(RootKey::LocalMachine, kArpKey, "InstallLocation"), "C:\\Grid");
  setup.state.UninstallLog.reset();
  Uninstall(machine, "C:\\Grid\\uninstall.log");
  auto after = MachineState(machine);
  // Values that did not exist before come back as absent once the
  // uninstaller deletes them; until then they read empty.
  std::erase_if(after, [&](const std::string& line) {
    return std::find(before.begin(), before.end(), line) == before.end() && line.back() == '=';
  });
  // The lines dropped above are both new and empty; a value restored with a wrong text stays in
  // and shows up here.
  EXPECT_EQ(Difference(before, after), std::vector<std::string>{});
}

// The Add/Remove Programs size counts each file the run wrote once, by its
// path without regard to letter case, whatever entry recorded it. Every
// file here holds 1 KB; the uninstaller and its icon, copied on the
// destination page, add a few bytes, which round up to one more.
TEST(AcceptDestination, TheEstimatedSizeCountsEachWrittenFileOnce) {
  const std::string kB(1024, 'x');
  // The expected size is the number of distinct files still there plus 1 for the uninstaller and
  // its icon: two files give 2 KB and a few bytes, rounded up to 3; a file recorded twice gives 1
  // KB and a few bytes, so 2. With B.pas deleted again only A.pas counts, which is 2 as well.
  const struct {
    const char* behaviour;
    std::vector<uninstlog::LogLine> entries;
    std::vector<std::string> gone;  // deleted after they were written
    std::uint32_t kilobytes;
  } cases[] = {
      {"two files", {uninstlog::FileEntry("C:\\Grid\\A.pas"), uninstlog::FileEntry("C:\\Grid\\B.pas")}, {}, 3},
      {"one file recorded twice",
       {uninstlog::FileEntry("C:\\Grid\\A.pas"), uninstlog::FileEntry("C:\\Grid\\A.pas")}, {}, 2},
      {"one file in two spellings",
       {uninstlog::FileEntry("C:\\Grid\\A.pas"), uninstlog::FileEntry("c:\\GRID\\a.PAS")}, {}, 2},
      {"one name in two folders",
       {uninstlog::FileEntry("C:\\Grid\\A.pas"), uninstlog::FileEntry("C:\\Grid\\Sub\\A.pas")}, {}, 3},
      {"a kept and a shared file as well",
       {uninstlog::FileEntry("C:\\Grid\\A.pas"), uninstlog::BackedUpFileEntry("C:\\Grid\\B.pas", "C:\\Grid\\Backup\\B"),
        uninstlog::SharedFileEntry("C:\\Grid\\C.bpl", "C:\\Grid\\C.bpl", false)},
       {},
       4},
      {"a file gone since", {uninstlog::FileEntry("C:\\Grid\\A.pas"), uninstlog::FileEntry("C:\\Grid\\B.pas")},
       {"C:\\Grid\\B.pas"},
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    fakes::FakePlatform fresh;
    PrepareFourEnvironments(fresh);
    BuildSingleProductFolder(fresh);
    Installation setup(fresh);
    setup.Prepare("C:\\Grid");
    ASSERT_TRUE(setup.Accept());
    for (const auto& entry : c.entries) {
      // Puts the file and its log entry in place directly instead of running an installation, so
      // each recorded path exists with 1 KB until the gone list removes it.
      fresh.files.addFile(entry.field1, kB);
      setup.state.UninstallLog->WriteEntry(entry);
    }
    for (const auto& path : c.gone) fresh.files.deleteFile(path);
    RecordEstimatedSize(setup.context);
    EXPECT_EQ(fresh.registry.readDword(RootKey::LocalMachine, kArpKey, "EstimatedSize"), c.kilobytes);
    setup.state.UninstallLog.reset();
  }
}

TEST_F(AcceptDestinationTest, TheAssociationNeedsAnExtensionAndAFileType) {
  Installation setup(machine);
  // The trailing backslash entered here leads to the doubled one in the icon and command paths
  // below.
  setup.Prepare("C:\\Grid\\");
  ASSERT_TRUE(setup.Accept());
  auto product = setup.state.SetupSettings.at(0);
  const auto before = machine.registry.dump();
  // Blanks one field at a time through a pointer to member, on a copy, so the other field stays
  // filled. Either blank alone has to leave the registry as it was in the dump taken after
  // Accept().
  for (auto blank : {&setup::TSetupSettings::FileExt, &setup::TSetupSettings::FileTypeRegStr}) {
    auto p = product;
    p.*blank = "";
    RegisterFileAssociation(setup.context, p);
    EXPECT_EQ(machine.registry.dump(), before);
  }
  // With both fields filled the extension points to the file type, and the type holds the
  // description, icon and open command.
  RegisterFileAssociation(setup.context, product);
  EXPECT_EQ(value(RootKey::ClassesRoot, ".hxG", ""), "Halvex.G");
  EXPECT_EQ(value(RootKey::ClassesRoot, "Halvex.G", ""), "Halvex Grid file");
  // The documented doubling after a destination entered with a backslash.
  EXPECT_EQ(value(RootKey::ClassesRoot, "Halvex.G\\DefaultIcon", ""), "C:\\Grid\\\\doc.ico");
  // Both parts are quoted so that paths with spaces stay whole; Windows puts the opened file in
  // place of %1.
  EXPECT_EQ(value(RootKey::ClassesRoot, "Halvex.G\\Shell\\Open\\Command", ""),
            "\"C:\\Grid\\\\Viewer.exe\" \"%1\"");
}

// In a set the chosen folder holds one folder per product, and at Finish
// DestDir is that top folder unless help registration has just moved it to
// some product's folder: the association names the folder of the product it
// belongs to, with or without help.
TEST(SetAssociation, NamesTheProductsOwnFolderNotTheSetsTopFolder) {
  for (const bool help : {false, true}) {
    SCOPED_TRACE(help ? "help registered at Finish" : "no help registered");
    // Each pass builds its own machine, so an association from the first pass cannot satisfy the
    // second.
    fakes::FakePlatform machine;
    PrepareFourEnvironments(machine);
    BuildTwoProductSet(machine);
    machine.files.addFolder("C:\\Suite");
    Installation setup(machine);
    setup.Prepare("C:\\Suite");
    ASSERT_TRUE(setup.Accept());
    setup.Run();
    // The association is only checked after a run that ended normally; the test stops here
    // otherwise.
    ASSERT_EQ(setup.progress.InstallStatus, InstallState::Normal);
    setup.Finish(help);
    auto value = [&](const std::string& key) {
      return machine.registry.readString(RootKey::ClassesRoot, key, "").value_or("<missing>");
    };
    EXPECT_EQ(value(".hxC"), "Halvex.C");
    // C:\Suite is the folder entered and Charts the product's own below it; a path built from the
    // top folder would read C:\Suite\doc.ico.
    EXPECT_EQ(value("Halvex.C\\DefaultIcon"), "C:\\Suite\\Charts\\doc.ico");
    EXPECT_EQ(value("Halvex.C\\Shell\\Open\\Command"), "\"C:\\Suite\\Charts\\Viewer.exe\" \"%1\"");
    EXPECT_EQ(value(".hxE"), "<missing>") << "the other product asks for no association";
  }
}

}  // namespace
}  // namespace hx::install::testing
