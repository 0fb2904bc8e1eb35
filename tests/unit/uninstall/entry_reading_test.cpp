// How the entries after the header are read: empty lines and unknown kinds
// are passed over, escaped entries are decoded, and no text inside a field
// can turn into an entry of its own.
#include <gtest/gtest.h>

#include "uninstall_test_support.h"

namespace hx::uninstall {
namespace {

using platform::RootKey;
using testing::kHeader;
using testing::kLogPath;
using testing::Machine;

// Run must delete the files on both sides of the empty lines. No row puts an empty line directly
// after the header, because the constructor looks at that line for the folder entry and rejects an
// empty one.
TEST(EntryReading, EmptyLinesAmongTheEntriesAreSkipped) {
  struct Row {
    const char* what;
    std::string entries;
  };
  // In the second row the bytes CR, CR LF, LF, CR are four line ends: the first closes the entry
  // for a.dll and the other three leave three empty lines. In the last row the constructor takes
  // the folder entry out, so the empty line becomes the first one the steps meet.
  const Row rows[] = {
      {"between two entries", "F\tC:\\Dest\\a.dll\r\n\r\nF\tC:\\Dest\\b.dll\r\n"},
      {"several, with lone CR and LF", "F\tC:\\Dest\\a.dll\r\r\n\n\rF\tC:\\Dest\\b.dll\r\n"},
      {"at the end", "F\tC:\\Dest\\a.dll\r\nF\tC:\\Dest\\b.dll\r\n\r\n\r\n"},
      {"after the log folder's entry", "D\tC:\\Dest\r\n\r\nF\tC:\\Dest\\a.dll\r\nF\tC:\\Dest\\b.dll\r\n"},
  };
  for (const auto& row : rows) {
    Machine machine;
    machine.fake.files.addFile("C:\\Dest\\a.dll");
    machine.fake.files.addFile("C:\\Dest\\b.dll");
    machine.writeLog(kHeader + row.entries);
    THXUninstall engine(machine.platform(), kLogPath);
    EXPECT_NO_THROW(engine.Run()) << row.what;
    EXPECT_FALSE(machine.fake.files.fileExists("C:\\Dest\\a.dll")) << row.what;
    EXPECT_FALSE(machine.fake.files.fileExists("C:\\Dest\\b.dll")) << row.what;
    // The batch file is the last thing Run creates, so its presence shows that the run went
    // through to its end.
    EXPECT_TRUE(machine.fake.files.fileExists("C:\\Dest\\uninstall.bat")) << row.what;
  }
}

TEST(EntryReading, EntriesOfEveryLineEndingAreUndone) {
  Machine machine;
  for (const char* name : {"C:\\Dest\\crlf.dll", "C:\\Dest\\cr.dll", "C:\\Dest\\lf.dll", "C:\\Dest\\last.dll"})
    machine.fake.files.addFile(name);
  // Each file is named after what closes its entry. The one for last.dll has no line end, so the
  // end of the log has to close it.
  machine.writeLog(kHeader + "F\tC:\\Dest\\crlf.dll\r\nF\tC:\\Dest\\cr.dll\rF\tC:\\Dest\\lf.dll\nF\tC:\\Dest\\last.dll");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  for (const char* name : {"C:\\Dest\\crlf.dll", "C:\\Dest\\cr.dll", "C:\\Dest\\lf.dll", "C:\\Dest\\last.dll"})
    EXPECT_FALSE(machine.fake.files.fileExists(name)) << name;
}

TEST(EntryReading, UnknownKindsAndALaterHeaderArePassedOver) {
  // An installation appended into the same folder starts with its own header.
  Machine machine;
  machine.fake.files.addFile("C:\\Dest\\a.dll");
  machine.fake.files.addFile("C:\\Dest\\b.dll");
  // Three of the passed-over lines name x.dll, under the kinds Q, f and *Q. It survives only if
  // kinds are matched by exact letter case and the escape mark does not make an unknown kind
  // count.
  machine.fake.files.addFile("C:\\Dest\\x.dll");
  machine.writeLog(kHeader +
                   "F\tC:\\Dest\\a.dll\r\n"
                   ";\tMyLib\t2.1\t13.12.2026 08:00:00\r\n"
                   "!\tMyLib\t2.2\t14.12.2026 08:00:00\r\n"
                   "Q\tC:\\Dest\\x.dll\r\n"
                   "f\tC:\\Dest\\x.dll\r\n"
                   "*\r\n"
                   "*Q\tC:\\Dest\\x.dll\r\n"
                   "F\tC:\\Dest\\b.dll\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_FALSE(machine.fake.files.fileExists("C:\\Dest\\a.dll"));
  EXPECT_FALSE(machine.fake.files.fileExists("C:\\Dest\\b.dll"));
  EXPECT_TRUE(machine.fake.files.fileExists("C:\\Dest\\x.dll"));
  // The title still comes from the first line, although the later headers carry versions 2.1 and
  // 2.2.
  EXPECT_EQ(engine.ProductTitle(), "MyLib 2.0");
}

TEST(EntryReading, EscapedEntriesAreReadWithTheirRealKindAndFields) {
  Machine machine;
  auto& registry = machine.fake.registry;
  registry.openKey(RootKey::LocalMachine, "SOFTWARE\\X", true);
  registry.writeString(RootKey::LocalMachine, "SOFTWARE\\X", "Notes", "new");
  registry.openKey(RootKey::CurrentUser, "Software\\Y", true);
  registry.writeString(RootKey::CurrentUser, "Software\\Y", "a\tb", "new");
  // The percent sign here is registry data, not log text, so it must come through undecoded. The u
  // entry decodes to the item C:\Dest\Lib, TAB, 1 and a semicolon; cutting that out leaves
  // 100%;rest.
  registry.writeString(RootKey::CurrentUser, "Software\\Y", "List", "100%;C:\\Dest\\Lib\t1;rest");
  machine.fake.files.addFile("C:\\Dest\\odd\nname.txt");
  machine.fake.files.addFile("C:\\Windows\\win.ini", "[fonts]");
  machine.writeLog(kHeader +
                   // The old text held a line break followed by what looks like a file entry.
                   "*L\tSOFTWARE\\X\tNotes\tline one%0D%0AF%09C:\\Windows\\win.ini\r\n"
                   "*U\tSoftware\\Y\ta%09b\t50%25\r\n"
                   "*u\tSoftware\\Y\tList\tC:\\Dest\\Lib%091;\r\n"
                   "*F\tC:\\Dest\\odd%0Aname.txt\t\t\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  // Fields are split at the real TABs first and decoded afterwards, so the decoded line break and
  // TAB stay inside this one value.
  EXPECT_EQ(registry.readString(RootKey::LocalMachine, "SOFTWARE\\X", "Notes"), "line one\r\nF\tC:\\Windows\\win.ini");
  EXPECT_EQ(registry.readString(RootKey::CurrentUser, "Software\\Y", "a\tb"), "50%");
  EXPECT_EQ(registry.readString(RootKey::CurrentUser, "Software\\Y", "List"), "100%;rest");
  EXPECT_FALSE(machine.fake.files.fileExists("C:\\Dest\\odd\nname.txt"));
  EXPECT_EQ(machine.fake.files.contents("C:\\Windows\\win.ini"), "[fonts]");
  // A file that cannot be deleted at once may be left for the restart, so win.ini has to be
  // missing from that list as well as unchanged on disk.
  EXPECT_TRUE(machine.fake.files.scheduledAtReboot().empty());
}

}  // namespace
}  // namespace hx::uninstall
