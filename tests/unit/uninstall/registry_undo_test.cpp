// Restoring registry values (restore mode writes the old text back, fragment
// mode cuts the added text out) and deleting created keys with their
// subtrees, last entry first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "uninstall_test_support.h"

namespace hx::uninstall {
namespace {

using platform::RootKey;
using testing::kHeader;
using testing::kLogPath;
using testing::Machine;

// Runs the uninstaller against a fake registry and checks what is left in it. Each test first puts
// keys and values into the state to be undone, then writes a log whose lines name them, and then
// builds the engine and calls Run. Entries L, U and C write an old text back or delete a value
// marked missing, their lower-case forms cut a text out, and 1, 2 and 3 delete whole keys. Faults
// are switched on after the registry is filled, since they could refuse those writes too.
const RootKey kRoots[] = {RootKey::ClassesRoot, RootKey::CurrentUser, RootKey::LocalMachine};

// The same key and value stand under all three roots, and each row runs on a machine of its own
// with a single entry. One root must change and two must not, so an entry applied to the wrong
// root fails its row twice.
TEST(RestoreValues, EachKindTouchesItsOwnRootInItsOwnMode) {
  struct Row {
    char kind;
    RootKey root;
    const char* after;
  };
  const Row rows[] = {
      {'L', RootKey::LocalMachine, "old"}, {'U', RootKey::CurrentUser, "old"}, {'C', RootKey::ClassesRoot, "old"},
      {'l', RootKey::LocalMachine, "A;"},  {'u', RootKey::CurrentUser, "A;"},  {'c', RootKey::ClassesRoot, "A;"},
  };
  for (const auto& row : rows) {
    Machine machine;
    auto& registry = machine.fake.registry;
    for (RootKey root : kRoots) {
      registry.openKey(root, "Software\\Test", true);
      // One start text serves both modes because the outcomes differ: "old" after a restore, "A;"
      // after a cut, and "A;old" where nothing happened.
      registry.writeString(root, "Software\\Test", "V", "A;old");
    }
    // Restore mode writes "old" back; fragment mode cuts "old" out.
    machine.writeLog(kHeader + std::string(1, row.kind) + "\tSoftware\\Test\tV\told\r\n");
    THXUninstall engine(machine.platform(), kLogPath);
    engine.Run();
    for (RootKey root : kRoots)
      EXPECT_EQ(registry.readString(root, "Software\\Test", "V"), root == row.root ? row.after : "A;old")
          << "kind " << row.kind << ", root " << static_cast<std::uint32_t>(root);
  }
}

// Seven entries on one machine cover both modes, key paths with and without a leading backslash,
// entries without a text, and a key that is gone. The full dump also shows that nothing else
// appeared.
TEST(RestoreValues, OldTextsComeBackAndAddedTextsAreCutOut) {
  Machine machine;
  auto& registry = machine.fake.registry;
  const std::string product = "Software\\Halvex\\MyLib";
  const std::string library = "Software\\Borland\\Delphi\\7.0\\Library";
  registry.openKey(RootKey::CurrentUser, product, true);
  registry.writeString(RootKey::CurrentUser, product, "InstallDir", "C:\\Dest");
  registry.writeString(RootKey::CurrentUser, product, "Version", "2.0");
  registry.openKey(RootKey::ClassesRoot, ".mlb", true);
  registry.writeString(RootKey::ClassesRoot, ".mlb", "", "MyLib.Document");
  registry.openKey(RootKey::CurrentUser, library, true);
  // Setup put its folder in front; the user later added another copy, one
  // in other letter case and one of its own.
  registry.writeString(RootKey::CurrentUser, library, "Search Path",
                       "C:\\Dest\\Lib;$(DELPHI)\\Lib;C:\\Dest\\Lib;c:\\dest\\lib;D:\\Mine");
  registry.writeString(RootKey::CurrentUser, library, "Browsing Path", "C:\\Src");
  machine.writeLog(kHeader +
                   "U\tSoftware\\Halvex\\MyLib\tInstallDir\r\n"            // did not exist before
                   "U\t\\Software\\Halvex\\MyLib\tVersion\t1.0\r\n"         // key path from the root
                   "C\t\\.mlb\t\tOld.Document\r\n"                         // the key's default value
                   "u\t\\Software\\Borland\\Delphi\\7.0\\Library\tSearch Path\tC:\\Dest\\Lib;\r\n"
                   "u\tSoftware\\Borland\\Delphi\\7.0\\Library\tBrowsing Path\r\n"  // nothing to cut
                   "U\tSoftware\\Halvex\\Missing\tName\tx\r\n"             // its key is gone
                   "u\tSoftware\\Halvex\\Missing\tName\tx\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  // The cut compares letter by letter and takes out both exact copies of C:\Dest\Lib; wherever
  // they stand, which leaves $(DELPHI)\Lib;c:\dest\lib;D:\Mine. InstallDir stays as an empty value
  // because its entry has no mark that setup created it. Software\Halvex\Missing is not in the
  // list: restoring into a key that is gone must not create it.
  EXPECT_EQ(registry.dump(), (std::vector<std::string>{
                                 "HKCR\\.mlb",
                                 "HKCR\\.mlb\\[]=Old.Document",
                                 "HKCU\\Software",
                                 "HKCU\\Software\\Borland",
                                 "HKCU\\Software\\Borland\\Delphi",
                                 "HKCU\\Software\\Borland\\Delphi\\7.0",
                                 "HKCU\\Software\\Borland\\Delphi\\7.0\\Library",
                                 "HKCU\\Software\\Borland\\Delphi\\7.0\\Library\\[Browsing Path]=C:\\Src",
                                 "HKCU\\Software\\Borland\\Delphi\\7.0\\Library\\[Search Path]=$(DELPHI)\\Lib;"
                                 "c:\\dest\\lib;D:\\Mine",
                                 "HKCU\\Software\\Halvex",
                                 "HKCU\\Software\\Halvex\\MyLib",
                                 "HKCU\\Software\\Halvex\\MyLib\\[InstallDir]=",
                                 "HKCU\\Software\\Halvex\\MyLib\\[Version]=1.0",
                             }));
}

TEST(RestoreValues, AValueThatCannotBeRestoredDoesNotStopTheOthers) {
  Machine machine;
  auto& registry = machine.fake.registry;
  for (const char* key : {"Software\\A", "Software\\B", "Software\\C"}) {
    registry.openKey(RootKey::CurrentUser, key, true);
    registry.writeString(RootKey::CurrentUser, key, "V", "new;");
  }
  registry.setDword(RootKey::CurrentUser, "Software\\D", "V", 7);  // not a string: reading it fails
  registry.openKey(RootKey::CurrentUser, "Software\\E", true);
  registry.writeString(RootKey::CurrentUser, "Software\\E", "V", "x;new;");
  // Set after the loop above, whose own write to Software\B it would otherwise refuse. From here
  // on writes to that key fail, while those to A, C and E go through.
  registry.faults.failAlways("writeString", "Software\\B");
  // The two entries that fail, B on writing and D on reading, each have a good entry after them. C
  // and E come out right only if a failure ends its own entry and not the whole step.
  machine.writeLog(kHeader +
                   "U\tSoftware\\A\tV\told\r\n"
                   "U\tSoftware\\B\tV\told\r\n"
                   "U\tSoftware\\C\tV\told\r\n"
                   "u\tSoftware\\D\tV\tnew;\r\n"
                   "u\tSoftware\\E\tV\tnew;\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_EQ(registry.readString(RootKey::CurrentUser, "Software\\A", "V"), "old");
  EXPECT_EQ(registry.readString(RootKey::CurrentUser, "Software\\B", "V"), "new;");
  EXPECT_EQ(registry.readString(RootKey::CurrentUser, "Software\\C", "V"), "old");
  EXPECT_THAT(registry.dump(), ::testing::Contains("HKCU\\Software\\D\\[V]=dword:7")) << "the number stays as it was";
  EXPECT_EQ(registry.readString(RootKey::CurrentUser, "Software\\E", "V"), "x;");
}

// A value that setup brought into being goes; one that existed, even
// empty, gets its text back; a log without the mark reads as it always did.
TEST(RestoreValues, AValueSetupCreatedIsDeletedNotLeftEmpty) {
  Machine machine;
  auto& registry = machine.fake.registry;
  const std::string key = "Software\\Borland\\Delphi\\7.0\\Known Packages";
  registry.openKey(RootKey::CurrentUser, key, true);
  for (const char* name : {"C:\\Lib\\MyLib.bpl", "C:\\Lib\\Other.bpl", "C:\\Lib\\Plain.bpl", ""})
    registry.writeString(RootKey::CurrentUser, key, name, "My Library");
  // The mark is the fifth field, after the old text, so a created value has an empty text field
  // before it. The default value has an empty name as well, hence its three tabs in a row. Another
  // word in the fifth field counts as no mark, and the entry then writes back its empty text.
  machine.writeLog(kHeader +
                   "U\t" + key + "\tC:\\Lib\\MyLib.bpl\t\tmissing\r\n"   // created by setup
                   "U\t" + key + "\tC:\\Lib\\Other.bpl\r\n"                 // existed, empty
                   "U\t" + key + "\t\t\tmissing\r\n"                           // the default value
                   "U\t" + key + "\tC:\\Lib\\Plain.bpl\t\tsomething else\r\n"  // not the mark
                   "U\tSoftware\\Gone\tName\t\tmissing\r\n");               // its key is gone
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  // All four values began as "My Library". MyLib.bpl and the default value are gone, and Other.bpl
  // and Plain.bpl are back to empty text. The key itself stays, since no entry for deleting keys
  // names it.
  EXPECT_EQ(registry.dump(), (std::vector<std::string>{
                                 "HKCU\\Software",
                                 "HKCU\\Software\\Borland",
                                 "HKCU\\Software\\Borland\\Delphi",
                                 "HKCU\\Software\\Borland\\Delphi\\7.0",
                                 "HKCU\\Software\\Borland\\Delphi\\7.0\\Known Packages",
                                 "HKCU\\Software\\Borland\\Delphi\\7.0\\Known Packages\\[C:\\Lib\\Other.bpl]=",
                                 "HKCU\\Software\\Borland\\Delphi\\7.0\\Known Packages\\[C:\\Lib\\Plain.bpl]=",
                             }));
  // Deleting a value must not create the key it looks in.
  EXPECT_FALSE(registry.keyExists(RootKey::CurrentUser, "Software\\Gone"));
}

// Text setup added to a list it created: the list goes once nothing else is
// in it, and stays with what others added since.
TEST(CutFromValues, AListSetupCreatedGoesWhenNothingElseIsLeft) {
  Machine machine;
  auto& registry = machine.fake.registry;
  const std::string key = "Software\\Borland\\Delphi\\7.0\\Library";
  registry.openKey(RootKey::CurrentUser, key, true);
  registry.writeString(RootKey::CurrentUser, key, "Search Path", "C:\\Lib;");
  registry.writeString(RootKey::CurrentUser, key, "Browsing Path", "C:\\Other;C:\\Lib;");
  registry.writeString(RootKey::CurrentUser, key, "Debug DCU Path", "C:\\Lib;");
  // Cutting C:\Lib; leaves nothing in Search Path, C:\Other; in Browsing Path and nothing in Debug
  // DCU Path. A value is deleted when two things hold together, an empty rest and the mark
  // missing, so of these three just the first goes.
  machine.writeLog(kHeader +
                   "u\t" + key + "\tSearch Path\tC:\\Lib;\tmissing\r\n"     // created, nothing else in it
                   "u\t" + key + "\tBrowsing Path\tC:\\Lib;\tmissing\r\n"   // created, another entry since
                   "u\t" + key + "\tDebug DCU Path\tC:\\Lib;\r\n");          // existed before
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_FALSE(registry.valueExists(RootKey::CurrentUser, key, "Search Path"));
  EXPECT_EQ(registry.readString(RootKey::CurrentUser, key, "Browsing Path"), "C:\\Other;");
  // An empty list that setup did not create must stay as a value, so its existence is checked
  // apart from its text.
  EXPECT_TRUE(registry.valueExists(RootKey::CurrentUser, key, "Debug DCU Path"));
  EXPECT_EQ(registry.readString(RootKey::CurrentUser, key, "Debug DCU Path"), "");
}

// Entries for one value are undone newest first, so that the value ends
// with the text from before the first installation; entries for other
// values keep their places.
TEST(RestoreValues, EntriesForTheSameValueAreUndoneNewestFirst) {
  Machine machine;
  auto& registry = machine.fake.registry;
  registry.openKey(RootKey::CurrentUser, "Software\\Halvex\\MyLib", true);
  registry.writeString(RootKey::CurrentUser, "Software\\Halvex\\MyLib", "InstallDir", "D:\\Second");
  registry.writeString(RootKey::CurrentUser, "Software\\Halvex\\MyLib", "Other", "x");
  registry.openKey(RootKey::LocalMachine, "Software\\Halvex\\MyLib", true);
  registry.writeString(RootKey::LocalMachine, "Software\\Halvex\\MyLib", "InstallDir", "D:\\Second");
  // Entries one, four and five are about one value, matched without regard to letter case or a
  // leading backslash. The L entry has the same path and name but another root, so it is a value
  // of its own.
  machine.writeLog(kHeader +
                   "U\tSoftware\\Halvex\\MyLib\tInstallDir\tC:\\Before\r\n"      // first installation
                   "U\tSoftware\\Halvex\\MyLib\tOther\t\tmissing\r\n"
                   "L\tSoftware\\Halvex\\MyLib\tInstallDir\tC:\\Machine\r\n"     // another root
                   "U\t\\SOFTWARE\\halvex\\MyLib\tinstalldir\tD:\\First\r\n"    // the same value, written again
                   "U\tSoftware\\Halvex\\MyLib\tInstallDir\tD:\\Between\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  std::vector<std::string> planned;
  for (const auto& action : engine.Plan())
    if (action.step == usRegistryValues) planned.push_back(action.text);
  // The first, fourth and fifth places, which InstallDir holds in the log, are filled with its own
  // entries in reverse: Between, First, Before. Other and the HKEY_LOCAL_MACHINE value keep second
  // and third place. Path and name are printed as each entry spells them, so the odd letter case
  // goes with D:\First.
  EXPECT_EQ(planned, (std::vector<std::string>{
                         "set HKEY_CURRENT_USER\\Software\\Halvex\\MyLib value \"InstallDir\" back to \"D:\\Between\"",
                         "delete HKEY_CURRENT_USER\\Software\\Halvex\\MyLib value \"Other\" (setup created it)",
                         "set HKEY_LOCAL_MACHINE\\Software\\Halvex\\MyLib value \"InstallDir\" back to \"C:\\Machine\"",
                         "set HKEY_CURRENT_USER\\SOFTWARE\\halvex\\MyLib value \"installdir\" back to \"D:\\First\"",
                         "set HKEY_CURRENT_USER\\Software\\Halvex\\MyLib value \"InstallDir\" back to \"C:\\Before\"",
                     }));
  engine.Run();
  // The last of the three writes decides. In plain log order that would be D:\Between, the text
  // from before the latest write and not from before the first.
  EXPECT_EQ(registry.readString(RootKey::CurrentUser, "Software\\Halvex\\MyLib", "InstallDir"), "C:\\Before");
  EXPECT_EQ(registry.readString(RootKey::LocalMachine, "Software\\Halvex\\MyLib", "InstallDir"), "C:\\Machine");
  EXPECT_FALSE(registry.valueExists(RootKey::CurrentUser, "Software\\Halvex\\MyLib", "Other"));
}

// A created key goes as a whole tree, even where others have put keys and values below it, as
// under Added here. Siblings and parents stay, even a parent left empty, such as Uninstall.
TEST(DeleteKeys, CreatedKeysGoWithEverythingBelowThem) {
  Machine machine;
  auto& registry = machine.fake.registry;
  registry.openKey(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib", true);
  registry.writeString(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib",
                       "DisplayName", "MyLib");
  registry.openKey(RootKey::CurrentUser, "Software\\Halvex\\MyLib\\Added\\By\\Others", true);
  registry.writeString(RootKey::CurrentUser, "Software\\Halvex\\MyLib\\Added", "Later", "x");
  registry.openKey(RootKey::CurrentUser, "Software\\Halvex\\Other", true);
  registry.openKey(RootKey::ClassesRoot, "mlbfile\\shell\\open\\command", true);
  registry.openKey(RootKey::ClassesRoot, "Software\\Halvex\\MyLib", true);  // same path, other root
  // The last entry names a key that does not exist. Since the log is taken from its end, this one
  // is tried first, and it must neither stop the other three nor create anything.
  machine.writeLog(kHeader +
                   "2\tSoftware\\Halvex\\MyLib\r\n"
                   "1\tSOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib\r\n"
                   "3\t\\mlbfile\r\n"
                   "2\tSoftware\\Halvex\\Gone\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_EQ(registry.dump(), (std::vector<std::string>{
                                 "HKCR\\Software",
                                 "HKCR\\Software\\Halvex",
                                 "HKCR\\Software\\Halvex\\MyLib",
                                 "HKCU\\Software",
                                 "HKCU\\Software\\Halvex",
                                 "HKCU\\Software\\Halvex\\Other",
                                 "HKLM\\SOFTWARE",
                                 "HKLM\\SOFTWARE\\Microsoft",
                                 "HKLM\\SOFTWARE\\Microsoft\\Windows",
                                 "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                 "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                             }));
}

TEST(DeleteKeys, TakesTheEntriesLastFirstAndGoesOnAfterAFailure) {
  testing::RecordingMachine machine;
  machine.registry.openKey(RootKey::CurrentUser, "Software\\Halvex\\MyLib\\Sub", true);
  machine.registry.openKey(RootKey::LocalMachine, "SOFTWARE\\Halvex", true);
  // Refuses the delete of Sub alone. The path of MyLib does not contain MyLib\Sub, so the later
  // call for the parent goes through.
  machine.registry.faults.failAlways("deleteKeyTree", "MyLib\\Sub");
  machine.writeLog(kHeader + "1\tSOFTWARE\\Halvex\r\n2\tSoftware\\Halvex\\MyLib\r\n2\tSoftware\\Halvex\\MyLib\\Sub\r\n");
  THXUninstall engine(machine.platform, kLogPath);
  engine.Run();
  // The events list attempts, so the refused delete of Sub is among them. The delete of MyLib then
  // takes Sub with it, as the dump below shows. The batch file is created after the last key.
  EXPECT_EQ(machine.events, (std::vector<std::string>{
                                "delete key HKCU\\Software\\Halvex\\MyLib\\Sub",
                                "delete key HKCU\\Software\\Halvex\\MyLib",
                                "delete key HKLM\\SOFTWARE\\Halvex",
                                "create C:\\DEST\\uninstall.bat",
                            }));
  EXPECT_EQ(machine.registry.dump(), (std::vector<std::string>{"HKCU\\Software", "HKCU\\Software\\Halvex",
                                                               "HKLM\\SOFTWARE"}));
}

TEST(DeleteKeys, AnEntryWithoutAKeyPathNeverDeletesARoot) {
  Machine machine;
  auto& registry = machine.fake.registry;
  for (RootKey root : kRoots) registry.openKey(root, "Software\\Keep", true);
  // Three ways to have no path: a lone backslash for HKCU, an empty field for HKLM and no field at
  // all for HKCR. With nothing after the root, deleting the tree would address the whole root, so
  // such entries must do nothing. The Keep key under each root would show it.
  machine.writeLog(kHeader + "2\t\\\r\n1\t\r\n3\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_EQ(registry.dump(), (std::vector<std::string>{"HKCR\\Software", "HKCR\\Software\\Keep", "HKCU\\Software",
                                                       "HKCU\\Software\\Keep", "HKLM\\Software",
                                                       "HKLM\\Software\\Keep"}));
}

}  // namespace
}  // namespace hx::uninstall
