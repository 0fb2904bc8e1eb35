// What setup writes, the uninstaller must read back field for field: the
// writer's file is split and parsed with the reader's own pieces.
#include <gtest/gtest.h>

#include "fakes.h"
#include "uninstlog/log_line.h"
#include "util/text.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/recording_registry.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstlog {
namespace {

using platform::RegistryAccess;
using platform::RootKey;

// Reads the finished log the way the uninstaller does: split into lines first, parsed line by line
// second. One entry gives one LogLine only while no field puts a raw line break into the file,
// which is why the callers check the number of lines before they compare fields.
std::vector<LogLine> readBack(fakes::FakeFileSystem& files) {
  std::vector<LogLine> out;
  for (const auto& line : text::splitLines(files.contents("C:\\Dest\\uninstall.log"))) out.push_back(parseLine(line));
  return out;
}

// Compares the kind and the three fields but not valueWasMissing, so a test that cares about the
// mark has to check it itself. The text in what names the table row in a failure, since the rows
// share one loop.
void expectLine(const LogLine& got, const LogLine& want, const std::string& what) {
  EXPECT_EQ(got.kind, want.kind) << what;
  EXPECT_EQ(got.field1, want.field1) << what;
  EXPECT_EQ(got.field2, want.field2) << what;
  EXPECT_EQ(got.field3, want.field3) << what;
}

// Writes the whole table into one log, so a field that spills over its line or column also shifts
// the entries behind it and cannot go unnoticed.
TEST(LogRoundTrip, EveryFieldComesBackAsWritten) {
  struct Row {
    const char* what;
    LogLine entry;
  };
  // The awkward rows hold the characters the format itself uses: TAB between fields, CR and LF
  // between lines. The percent rows come as a pair: beside a line break the entry is escaped, so
  // its own percent signs must survive unescaping, while "%0A" in an entry that needs no escaping
  // must stay three plain characters and not turn into a line feed.
  const Row rows[] = {
      {"plain file", {'F', "C:\\Dest\\a.txt", "", ""}},
      {"folder", {'D', "C:\\Dest\\Lib\\", "", ""}},
      {"help", {'H', "C:\\IDE\\H2Reg.exe", "C:\\Dest\\Help\\c.ini", ""}},
      {"value that did not exist", {'U', "SOFTWARE\\Halvex\\MyLib", "InstallDir", ""}},
      {"default value with old text", {'C', "\\.mlb", "", "MyLib.Document"}},
      {"fragment", {'u', "\\Software\\Borland\\Delphi\\7.0\\Library", "Search Path", "C:\\Lib;"}},
      {"old text with CR LF", {'L', "SOFTWARE\\X", "Notes", "line one\r\nF\tC:\\Windows\\win.ini"}},
      {"old text with a lone LF", {'U', "K", "V", "a\nb"}},
      {"old text with a lone CR at the end", {'U', "K", "V", "a\r"}},
      {"value name with TAB", {'U', "K", "a\tb", "old"}},
      {"TAB in the key path, empty name", {'c', "K\tX", "", "added"}},
      {"percent signs beside a line break", {'U', "K", "%0A%", "100%\n%25"}},
      {"percent signs alone stay plain", {'U', "K", "%PATH%", "%0A"}},
      {"file name with LF", {'F', "C:\\Dest\\odd\nname.txt", "", ""}},
  };

  fakes::FakePlatform fake;
  fake.files.addFolder("C:\\Dest");
  {
    THXMakeUninstallLog log(fake.platform, "C:\\Dest", "MyLib", "2.0", true);
    for (const auto& row : rows) log.WriteEntry(row.entry.kind, row.entry.field1, row.entry.field2, row.entry.field3);
  }
  const auto lines = readBack(fake.files);
  // Two lines come before the rows: the header, and the destination entry that the last
  // constructor argument asks for. The 14 rows thus make 16 lines. It has to be an ASSERT, because
  // the loop below indexes lines[i + 2] and would run past the end of a shorter list.
  ASSERT_EQ(lines.size(), std::size(rows) + 2);
  expectLine(lines[0], {'!', "MyLib", "2.0", "12.12.2026 21:23:07"}, "header");
  expectLine(lines[1], {'D', "C:\\Dest", "", ""}, "destination");
  for (std::size_t i = 0; i < std::size(rows); ++i) expectLine(lines[i + 2], rows[i].entry, rows[i].what);
}

// The mark of a value that did not exist rides in a fourth field: the
// reader gets it back, and what a reader of three fields sees is the entry
// it always saw (an empty old text).
TEST(LogRoundTrip, TheMissingValueMarkComesBackAndStaysOutOfTheThreeFields) {
  struct Row {
    const char* what;
    LogLine entry;
    std::string bytes;
  };
  // The empty old text keeps its TAB here, although an entry without a mark drops it. Without it
  // "U\tK\tV\tmissing" would put the mark in the third field, and the reader would take "missing"
  // for the old text. The last row shows the escaped form: a star before the kind, and the TAB
  // inside the name written as %09.
  const Row rows[] = {
      {"named value", {'U', "K", "V", "", true}, "U\tK\tV\t\tmissing\r\n"},
      {"default value", {'C', "\\.mlb", "", "", true}, "C\t\\.mlb\t\t\tmissing\r\n"},
      {"escaped entry", {'L', "K", "a\tb", "", true}, "*L\tK\ta%09b\t\tmissing\r\n"},
  };
  for (const auto& row : rows) {
    const std::string bytes = formatLine(row.entry);
    EXPECT_EQ(bytes, row.bytes) << row.what;
    // formatLine ends the entry with CR LF; splitting takes that off, so parseLine gets the bare
    // line just as it does from a whole file.
    const LogLine back = parseLine(splitLines(bytes)[0]);
    expectLine(back, row.entry, row.what);
    EXPECT_TRUE(back.valueWasMissing) << row.what;
  }
  // Value entries carry the mark; any other fourth field is ignored.
  EXPECT_TRUE(parseLine("u\tK\tV\tC:\\Lib;\tmissing").valueWasMissing);
  EXPECT_FALSE(parseLine("U\tK\tV\told").valueWasMissing);
}

// The old text is laid out so that its second half reads as a complete file entry. Written raw, it
// would make the uninstaller see win.ini as a file that setup had installed.
TEST(LogRoundTrip, ALineBreakInOldTextCannotForgeAnEntry) {
  fakes::FakePlatform fake;
  fake.files.addFolder("C:\\Dest");
  fake.registry.openKey(RootKey::LocalMachine, "SOFTWARE\\X", true);
  fake.registry.writeString(RootKey::LocalMachine, "SOFTWARE\\X", "Notes", "x\r\nF\tC:\\Windows\\win.ini");
  {
    THXMakeUninstallLog log(fake.platform, "C:\\Dest", "MyLib", "2.0", false);
    RecordingRegistry recorded(log);
    RegistryAccess registry(fake.registry, RootKey::LocalMachine);
    ASSERT_TRUE(recorded.OpenKey(&registry, "SOFTWARE\\X", false));
    recorded.WriteStringValue(&registry, true, "Notes", "new", "");
  }
  const auto lines = readBack(fake.files);
  // The header and one value entry: the key existed already, so opening it adds no line, and the
  // destination entry is switched off. A third line would be the forged one.
  ASSERT_EQ(lines.size(), 2u);
  expectLine(lines[1], {'L', "SOFTWARE\\X", "Notes", "x\r\nF\tC:\\Windows\\win.ini"}, "restored text");
}

// Compares the complete file, so an escape star or an extra separator on a plain entry fails here.
// The lines stand in the order of the calls.
TEST(LogRoundTrip, ALogWithoutAwkwardFieldsKeepsThePlainFormatByteForByte) {
  fakes::FakePlatform fake;
  fake.files.addFolder("C:\\Dest");
  fake.files.addFile("C:\\Src\\a.bpl");
  {
    THXMakeUninstallLog log(fake.platform, "C:\\Dest", "MyLib", "2.0", true);
    RecordingFileSystem recordedFiles(fake.files, &log);
    RecordingRegistry recorded(log);
    RegistryAccess registry(fake.registry, RootKey::CurrentUser);
    ASSERT_TRUE(recorded.OpenKey(&registry, "SOFTWARE\\Halvex\\MyLib", true));
    recorded.WriteStringValue(&registry, true, "InstallDir", "C:\\Dest", "");
    ASSERT_TRUE(recordedFiles.CreateFolder("C:\\Dest\\Lib"));
    ASSERT_TRUE(recordedFiles.HXCopyFile("C:\\Src\\a.bpl", "C:\\Dest\\Lib\\a.bpl", false));
  }
  EXPECT_EQ(fake.files.contents("C:\\Dest\\uninstall.log"),
            "!\tMyLib\t2.0\t12.12.2026 21:23:07\r\n"
            "D\tC:\\Dest\r\n"
            "2\tSOFTWARE\\Halvex\\MyLib\r\n"
            "U\tSOFTWARE\\Halvex\\MyLib\tInstallDir\t\tmissing\r\n"
            "D\tC:\\Dest\\Lib\r\n"
            "F\tC:\\Dest\\Lib\\a.bpl\r\n");
}

// The header drops an empty version together with its separator, unlike a value entry, where an
// empty name keeps its place.
TEST(LogRoundTrip, AnEmptyProductVersionLeavesAHeaderTheReaderRefuses) {
  fakes::FakePlatform fake;
  fake.files.addFolder("C:\\Dest");
  { THXMakeUninstallLog log(fake.platform, "C:\\Dest", "MyLib", "", false); }
  EXPECT_EQ(fake.files.contents("C:\\Dest\\uninstall.log"), "!\tMyLib\t12.12.2026 21:23:07\r\n");
  const auto lines = readBack(fake.files);
  EXPECT_EQ(lines[0].field2, "12.12.2026 21:23:07");  // the date moves up: "Error parsing installation date"
  EXPECT_EQ(lines[0].field3, "");
}

}  // namespace
}  // namespace hx::uninstlog
