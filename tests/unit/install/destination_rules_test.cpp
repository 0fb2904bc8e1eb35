// Which destinations setup takes: full paths of ordinary folders outside the
// Windows folder, written as Windows keeps them.
#include "install/destination_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hx::install::testing {
namespace {

// Table-driven checks of three functions that work on path text: one tells a full path from other
// forms, one derives the Windows folder from the system folder, and one returns either no value
// for a usable destination or the message that refuses it. The last takes the Windows folder as an
// argument, so the rows need no particular machine and no call order. Nothing is shared but two
// constants. In the rows here, a share counts as full only with both names present: \\srv\share
// passes, while \\srv\\x lacks the share and \\\share lacks the server. C:x\y and \x fail because
// both depend on a current folder or drive.
TEST(IsFullPath, DriveRootsAndSharesOnly) {
  const struct {
    const char* path;
    bool full;
  } rows[] = {{"C:\\", true},          {"c:\\Work\\Lib", true},   {"\\\\srv\\share", true},
              {"\\\\srv\\share\\x", true}, {"\\\\srv\\\\x", false},   {"\\\\\\share", false},
              {"C:", false},          {"C:x\\y", false},          {"x", false},
              {"\\x", false},         {"", false}};
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. The streamed path
  // tells which row failed; for the empty path that text is blank.
  for (const auto& row : rows) EXPECT_EQ(IsFullPath(row.path), row.full) << row.path;
}

TEST(WindowsFolder, IsTheSystemFoldersParent) {
  const struct {
    const char* systemFolder;
    const char* windows;
  } rows[] = {{"C:\\WINDOWS\\system32\\", "C:\\WINDOWS\\"},
              {"D:\\WinNT\\System32", "D:\\WinNT\\"},
              {"", ""}};
  for (const auto& row : rows) EXPECT_EQ(WindowsFolder(row.systemFolder), row.windows) << row.systemFolder;
}

// Written with the closing backslash, the form WindowsFolder yields. Refusals quote it without
// that backslash but in this letter case, even when the path was typed as c:\Windows\.
constexpr const char* kWindows = "C:\\WINDOWS\\";
// The one refusal that doesn't quote the path, so all rows for paths that aren't full can share
// it. The comparison is exact, so a change of wording in DestinationRefusal has to be repeated
// here.
constexpr const char* kNotFull =
    "Please enter the full path of the destination folder, beginning with a drive letter and a backslash "
    "(for example C:\\Components) or with a network share (\\\\server\\share).";

// No value means the folder is accepted. These paths guard against rules that grip too widely, so
// each new refusal rule deserves a neighbour here that must still pass.
TEST(DestinationRefusal, TakesOrdinaryFolders) {
  // Many entries are near misses of a refusal below: COM10 has one digit more than COM9, LPT has
  // no digit, and Grid.v2 has its dot inside rather than at the end. C:\WINDOWS2 would be caught
  // by a plain prefix test that ignored the closing backslash, and D:\WINDOWS by one that ignored
  // the drive.
  for (const char* path : {
           "C:\\Components\\Grid",
           "D:\\My Libs\\Grid 2.0",
           "\\\\server\\share\\Libs",
           "C:\\Libs\\",                     // a trailing backslash only ends the path
           "C:\\Libs\\.settings\\Grid",      // a dot first, or inside, is part of the name
           "C:\\Libs\\Grid.v2\\x",
           "C:\\Libs\\ Grid",                // Windows keeps a leading blank
           "C:\\Libs\\CONSOLE\\COM10\\LPT\\NULL\\AUXILIARY\\CON_",  // longer than a device name
           "C:\\Libs\\Grid$\\x",
           "C:\\WINDOWS2\\Grid",             // beside the Windows folder, not in it
           "C:\\Libs\\WINDOWS\\Grid",
           "D:\\WINDOWS\\Grid",
       }) {
    EXPECT_EQ(DestinationRefusal(path, kWindows), std::nullopt) << path;
  }
}

TEST(DestinationRefusal, RefusesWhatWindowsWouldNotKeepAsWrittenOrShouldNotBeTouched) {
  const struct {
    // Only a label for the failure report; it takes no part in the comparison.
    const char* behaviour;
    // Messages repeat this text exactly as typed, including a trailing space, a tab or a line
    // break. For device names, the part before the dot decides, without its trailing blanks and
    // whatever its case: "NUL .log" is matched as NUL, though the message quotes the whole name.
    const char* path;
    // The complete expected text, compared character by character. A hex escape such as \x01
    // swallows every hex digit after it, so the character that follows must not be one; here it is
    // a space or the closing quote.
    const char* message;
  } rows[] = {
      {"not a full path", "Libs\\Grid", kNotFull},
      {"a drive without its backslash", "C:", kNotFull},
      {"a drive-relative path", "C:Libs", kNotFull},
      {"forward slashes after the drive", "C:/Libs", kNotFull},

      {"the unchecked namespace", "\\\\?\\C:\\Libs. ",
       "The folder \\\\?\\C:\\Libs.  cannot be used: a path beginning with \\\\?\\ reaches devices and names that "
       "Windows otherwise refuses."},
      {"a device", "\\\\.\\PhysicalDrive0",
       "The folder \\\\.\\PhysicalDrive0 cannot be used: a path beginning with \\\\.\\ reaches devices and names "
       "that Windows otherwise refuses."},
      {"the object namespace's root", "\\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Libs",
       "The folder \\\\?\\GLOBALROOT\\Device\\HarddiskVolume1\\Libs cannot be used: a path beginning with \\\\?\\ "
       "reaches devices and names that Windows otherwise refuses."},
      {"a share through the unchecked namespace", "\\\\?\\UNC\\server\\share\\Libs",
       "The folder \\\\?\\UNC\\server\\share\\Libs cannot be used: a path beginning with \\\\?\\ reaches devices "
       "and names that Windows otherwise refuses."},
      {"the unchecked namespace with forward slashes", "//?/C:/Libs",
       "The folder //?/C:/Libs cannot be used: a path beginning with //?/ reaches devices and names that Windows "
       "otherwise refuses."},
      {"a device with forward slashes", "//./PhysicalDrive0",
       "The folder //./PhysicalDrive0 cannot be used: a path beginning with //./ reaches devices and names that "
       "Windows otherwise refuses."},
      {"a device with mixed slashes", "\\/.\\COM1",
       "The folder \\/.\\COM1 cannot be used: a path beginning with \\/.\\ reaches devices and names that Windows "
       "otherwise refuses."},

      {"a drive's root", "C:\\", "The folder C:\\ cannot be used: it is the root of a drive."},
      {"a drive's root with a second backslash", "c:\\\\",
       "The folder c:\\\\ cannot be used: it is the root of a drive."},
      {"a share's root", "\\\\server\\share",
       "The folder \\\\server\\share cannot be used: it is the root of a network share."},
      {"a share's root with its backslash", "\\\\server\\share\\",
       "The folder \\\\server\\share\\ cannot be used: it is the root of a network share."},

      {"a step up", "C:\\Libs\\..\\Windows",
       "The folder C:\\Libs\\..\\Windows cannot be used: \"..\" is not a folder name; write the path without \".\" "
       "and \"..\"."},
      {"a step up at the end", "C:\\Libs\\Grid\\..",
       "The folder C:\\Libs\\Grid\\.. cannot be used: \"..\" is not a folder name; write the path without \".\" "
       "and \"..\"."},
      {"a step that stays", "C:\\Libs\\.\\Grid",
       "The folder C:\\Libs\\.\\Grid cannot be used: \".\" is not a folder name; write the path without \".\" and "
       "\"..\"."},
      {"a share's server written as a step", "\\\\..\\share\\Libs",
       "The folder \\\\..\\share\\Libs cannot be used: \"..\" is not a folder name; write the path without \".\" "
       "and \"..\"."},
      {"two backslashes in a row", "C:\\Libs\\\\Grid",
       "The folder C:\\Libs\\\\Grid cannot be used: it has two backslashes in a row."},

      {"a trailing dot inside the path", "C:\\Libs.\\x",
       "The folder C:\\Libs.\\x cannot be used: the name \"Libs.\" ends with a dot, which Windows drops."},
      {"a trailing dot at the end", "C:\\Libs\\Grid.",
       "The folder C:\\Libs\\Grid. cannot be used: the name \"Grid.\" ends with a dot, which Windows drops."},
      {"a trailing dot before the last backslash", "C:\\Libs\\Grid.\\",
       "The folder C:\\Libs\\Grid.\\ cannot be used: the name \"Grid.\" ends with a dot, which Windows drops."},
      {"dots only", "C:\\Libs\\...",
       "The folder C:\\Libs\\... cannot be used: the name \"...\" ends with a dot, which Windows drops."},
      {"a trailing space", "C:\\Libs \\x",
       "The folder C:\\Libs \\x cannot be used: the name \"Libs \" ends with a space, which Windows drops."},
      {"a trailing space in a share's name", "\\\\server\\share \\Libs",
       "The folder \\\\server\\share \\Libs cannot be used: the name \"share \" ends with a space, which Windows "
       "drops."},

      {"a device name", "C:\\Libs\\CON",
       "The folder C:\\Libs\\CON cannot be used: CON is a name Windows reserves for a device."},
      {"a device name with an extension, in the middle", "C:\\Libs\\con.txt\\x",
       "The folder C:\\Libs\\con.txt\\x cannot be used: con.txt is a name Windows reserves for a device."},
      {"a device name right below the drive", "C:\\prn",
       "The folder C:\\prn cannot be used: prn is a name Windows reserves for a device."},
      {"a device name in mixed case", "C:\\Libs\\Aux\\Grid",
       "The folder C:\\Libs\\Aux\\Grid cannot be used: Aux is a name Windows reserves for a device."},
      {"a device name and blanks before the extension", "C:\\Libs\\NUL .log\\x",
       "The folder C:\\Libs\\NUL .log\\x cannot be used: NUL .log is a name Windows reserves for a device."},
      {"the first serial port", "C:\\Libs\\com1",
       "The folder C:\\Libs\\com1 cannot be used: com1 is a name Windows reserves for a device."},
      {"the last serial port", "C:\\Libs\\COM9\\x",
       "The folder C:\\Libs\\COM9\\x cannot be used: COM9 is a name Windows reserves for a device."},
      {"port zero", "C:\\Libs\\COM0",
       "The folder C:\\Libs\\COM0 cannot be used: COM0 is a name Windows reserves for a device."},
      {"a port in superscript", "C:\\Libs\\COM\xB9",
       "The folder C:\\Libs\\COM\xB9 cannot be used: COM\xB9 is a name Windows reserves for a device."},
      {"the first printer port", "C:\\Libs\\lpt1.dat",
       "The folder C:\\Libs\\lpt1.dat cannot be used: lpt1.dat is a name Windows reserves for a device."},
      {"the last printer port", "C:\\Libs\\LPT9",
       "The folder C:\\Libs\\LPT9 cannot be used: LPT9 is a name Windows reserves for a device."},
      {"the console's input", "C:\\Libs\\CONIN$",
       "The folder C:\\Libs\\CONIN$ cannot be used: CONIN$ is a name Windows reserves for a device."},

      {"the Windows folder", "C:\\WINDOWS",
       "The folder C:\\WINDOWS cannot be used: Setup does not install into the Windows folder C:\\WINDOWS or its "
       "subfolders."},
      {"the Windows folder in another letter case", "c:\\Windows\\",
       "The folder c:\\Windows\\ cannot be used: Setup does not install into the Windows folder C:\\WINDOWS or its "
       "subfolders."},
      {"a folder below the Windows folder", "C:\\Windows\\System32\\Grid",
       "The folder C:\\Windows\\System32\\Grid cannot be used: Setup does not install into the Windows folder "
       "C:\\WINDOWS or its subfolders."},

      {"a less-than sign", "C:\\Libs\\a<b",
       "The folder C:\\Libs\\a<b cannot be used: a folder name cannot contain the character <."},
      {"a greater-than sign", "C:\\Libs\\a>b",
       "The folder C:\\Libs\\a>b cannot be used: a folder name cannot contain the character >."},
      {"a colon beyond the drive's (a stream)", "C:\\Libs:Grid",
       "The folder C:\\Libs:Grid cannot be used: a folder name cannot contain the character :."},
      {"a double quote", "C:\\Libs\\\"Grid\"",
       "The folder C:\\Libs\\\"Grid\" cannot be used: a folder name cannot contain the character \"."},
      {"a forward slash after the drive", "C:\\Libs/Grid",
       "The folder C:\\Libs/Grid cannot be used: a folder name cannot contain the character /."},
      {"a forward slash hiding a step up", "C:\\Libs/../Windows",
       "The folder C:\\Libs/../Windows cannot be used: a folder name cannot contain the character /."},
      {"a bar", "C:\\Libs\\a|b",
       "The folder C:\\Libs\\a|b cannot be used: a folder name cannot contain the character |."},
      {"a question mark", "C:\\Libs\\Grid?",
       "The folder C:\\Libs\\Grid? cannot be used: a folder name cannot contain the character ?."},
      {"an asterisk", "C:\\Libs\\*",
       "The folder C:\\Libs\\* cannot be used: a folder name cannot contain the character *."},
      {"a tab", "C:\\Libs\\a\tb",
       "The folder C:\\Libs\\a\tb cannot be used: a folder name cannot contain control characters."},
      {"a line break", "C:\\Libs\\Grid\n",
       "The folder C:\\Libs\\Grid\n cannot be used: a folder name cannot contain control characters."},
      {"the first control character", "C:\\Libs\\\x01",
       "The folder C:\\Libs\\\x01 cannot be used: a folder name cannot contain control characters."},
  };
  for (const auto& row : rows) {
    // Adds the label to a failure reported during this pass of the loop and is dropped when the
    // pass ends. The check below streams nothing itself, so without this the report would not say
    // which behaviour broke.
    SCOPED_TRACE(row.behaviour);
    // Wrapping the message in an optional compares text with text, and a path wrongly accepted
    // shows up as a missing value against the expected message.
    EXPECT_EQ(DestinationRefusal(row.path, kWindows), std::optional<std::string>(row.message));
  }
}

// An empty Windows folder must switch that one check off. Taken as a plain prefix it would match
// every path, since every string begins with the empty string, and setup would refuse all
// destinations.
TEST(DestinationRefusal, WithoutAWindowsFolderOnlyTheNamesAreChecked) {
  // With kWindows as the second argument this path would be refused as a subfolder of the Windows
  // folder; here none is known, and both names are ordinary.
  EXPECT_EQ(DestinationRefusal("C:\\WINDOWS\\Grid", ""), std::nullopt);
  // The device name is still refused, so the empty argument doesn't end the checks early. A result
  // without a value never equals the literal, so an acceptance would fail here.
  EXPECT_EQ(DestinationRefusal("C:\\WINDOWS\\CON", ""),
            "The folder C:\\WINDOWS\\CON cannot be used: CON is a name Windows reserves for a device.");
}

}  // namespace
}  // namespace hx::install::testing
