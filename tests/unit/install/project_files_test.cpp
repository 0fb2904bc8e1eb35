/*
 * Checks how unpacked C++ Builder projects are given the path of the installed library, and how a
 * text file is searched for a line. The text rewrite, the version lookup and the quoting of the
 * path are first tested on plain strings. The walk tests then put projects into a fake file
 * system, record them as unpacked, run the demo pass and the pass over the whole destination, and
 * compare the files byte for byte. Each pass inserts the path again, so the number of insertions
 * tells which passes reached a file. The search tests cover letter case in several code pages.
 */
#include "install/project_files.h"
#include "util/file_contains_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "util/text.h"

#include "ide_fixture.h"
#include "platform/error.h"

namespace hx::install {
namespace {

// ---------------------------------------------------------------------------
// The rewrite of one project's text.

constexpr const char* kQ6 = "&quot;C:\\P\\Lib\\C++ Builder 6\\&quot;";

// The name becomes the last part of the test's name, so it must be unique and made of letters,
// digits or underscores.
struct TextCase {
  const char* name;
  std::string before;
  std::string after;
};

class ProjectText : public ::testing::TestWithParam<TextCase> {};

// The path is passed in already quoted and escaped; the rewrite inserts it as it stands.
TEST_P(ProjectText, IsRewritten) { EXPECT_EQ(FixedProjectText(GetParam().before, kQ6), GetParam().after); }

// Patterns are found in any letter case and written back in one fixed spelling, so
// $(bcb)\include\vcl comes out with a capital BCB. The library path follows $(BCB)\lib only where
// that entry ends, at a semicolon or a closing quote: in x;$(BCB)\lib;$(BCB)\lib\obj the first
// entry gets it and the obj entry does not. A compiler switch is repeated with its own prefix, -I
// or /i, and the added path ends in a semicolon.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectText,
    ::testing::Values(
        TextCase{"WithoutPatternsUnchanged", "<PROJECT>\r\n  <MACROS/>\r\n</PROJECT>\r\n",
                 "<PROJECT>\r\n  <MACROS/>\r\n</PROJECT>\r\n"},
        TextCase{"LocaleInAnyLetterCase", "LOCALE=1049\r\nLocale=1049", "locale=1033\r\nlocale=1033"},
        TextCase{"CodePage", "codepage=1251", "CodePage=1252"},
        TextCase{"IncludePath", "<INCLUDEPATH value=\"$(BCB)\\include;$(BCB)\\include\\vcl\"/>",
                 "<INCLUDEPATH value=\"$(BCB)\\include;$(BCB)\\include\\vcl;&quot;C:\\P\\Lib\\C++ Builder "
                 "6\\&quot;\"/>"},
        TextCase{"LibraryPathInTheMiddle", "x;$(BCB)\\lib;$(BCB)\\lib\\obj",
                 "x;$(BCB)\\lib;&quot;C:\\P\\Lib\\C++ Builder 6\\&quot;;$(BCB)\\lib\\obj"},
        TextCase{"LibraryPathEndingTheValue", "<LIBPATH value=\"x;$(BCB)\\lib\"/>",
                 "<LIBPATH value=\"x;$(BCB)\\lib;&quot;C:\\P\\Lib\\C++ Builder 6\\&quot;\"/>"},
        TextCase{"CompilerSwitches", "-I$(BCB)\\include\\vcl /i$(BCB)\\include\\vcl",
                 "-I$(BCB)\\include\\vcl -I&quot;C:\\P\\Lib\\C++ Builder 6\\&quot;; /i$(BCB)\\include\\vcl "
                 "/i&quot;C:\\P\\Lib\\C++ Builder 6\\&quot;;"},
        TextCase{"EveryOccurrence", ";$(BCB)\\INCLUDE\\VCL|;$(bcb)\\include\\vcl",
                 ";$(BCB)\\include\\vcl;&quot;C:\\P\\Lib\\C++ Builder 6\\&quot;|;$(BCB)\\include\\vcl;&quot;C:\\P\\Lib\\C++ "
                 "Builder 6\\&quot;"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectVersion, IsTakenFromTheMarker) {
  EXPECT_EQ(ProjectVersionOf("<VERSION value=\"BCB.04.04\"/>"), ProjectVersion::CppBuilder4);
  EXPECT_EQ(ProjectVersionOf("<VERSION value=\"BCB.05.03\"/>"), ProjectVersion::CppBuilder5);
  // With both markers present version 4 wins, although 05 stands first in the text: the order of
  // the checks decides, not the position.
  EXPECT_EQ(ProjectVersionOf("BCB.05 and BCB.04"), ProjectVersion::CppBuilder4);
  EXPECT_EQ(ProjectVersionOf("<VERSION value=\"BCB.06.00\"/>"), ProjectVersion::CppBuilder6);
  // The marker is matched with its letter case. A text without a known marker counts as version 6,
  // so a lower-case 04 ends up there too.
  EXPECT_EQ(ProjectVersionOf("bcb.04"), ProjectVersion::CppBuilder6);
}

// Version 4 projects are not XML and take plain quotes, while 5 and 6 keep the path inside an XML
// attribute, where a quote has to be written as an entity.
TEST(ProjectLibraryPath, IsQuotedAsEachFormWritesIt) {
  EXPECT_EQ(ProjectLibraryPath(ProjectVersion::CppBuilder4, "C:\\P\\Lib\\C++ Builder 4\\"),
            "\"C:\\P\\Lib\\C++ Builder 4\\\"");
  EXPECT_EQ(ProjectLibraryPath(ProjectVersion::CppBuilder5, "C:\\P\\Lib\\C++ Builder 5\\"),
            "&quot;C:\\P\\Lib\\C++ Builder 5\\&quot;");
  // An ampersand in the destination must not start an XML entity.
  EXPECT_EQ(ProjectLibraryPath(ProjectVersion::CppBuilder6, "C:\\R&D\\Lib\\C++ Builder 6\\"),
            "&quot;C:\\R&amp;D\\Lib\\C++ Builder 6\\&quot;");
}

// ---------------------------------------------------------------------------
// The walk below the destination.

constexpr const char* kProject6 = "<VERSION value=\"BCB.06.00\"/>\r\n<LIBPATH value=\"x;$(BCB)\\lib\"/>\r\n";

// Builds the text expected after the given number of passes. Each pass inserts directly behind
// $(BCB)\lib, so two passes give x;$(BCB)\lib;q;q with q as the quoted path, and zero gives
// kProject6 itself.
std::string libPath6(int times, const std::string& q = kQ6) {
  std::string inserted;
  for (int i = 0; i < times; ++i) inserted += ";" + q;
  return std::string("<VERSION value=\"BCB.06.00\"/>\r\n<LIBPATH value=\"x;$(BCB)\\lib") + inserted + "\"/>\r\n";
}

class ProjectWalk : public ::testing::Test, public IdeFixture {
 protected:
  // A file as the run's unpacker leaves it.
  void unpacked(const std::string& path, const std::string& bytes) {
    fake.files.addFile(path, bytes);
    // The set holds paths in ASCII upper case, so entries have to be added in that form. Tests
    // also record files that are no projects, which shows that such files are passed over for
    // their name or place and not for a missing entry.
    state.UnpackedProjects.insert(text::upperAscii(path));
  }
  // Runs both passes, the demo folder first and then the whole destination, which contains the
  // demo folder again.
  void fixBoth() {
    FixDemoProjects(context);
    FixAllProjects(context);
  }
};

// Every file here is recorded as unpacked and starts with the same text, so only its name and
// place decide how often it is edited.
TEST_F(ProjectWalk, DemoProjectsTwiceOthersOnceHiddenFoldersAndLinksNever) {
  unpacked("C:\\P\\Demos\\Grid\\grid.bpr", kProject6);
  unpacked("C:\\P\\Demos\\UPPER.BPR", kProject6);
  unpacked("C:\\P\\Source\\pack.bpr", kProject6);
  unpacked("C:\\P\\Demos\\notes.txt", kProject6);
  // Contains .bpr but does not end in it, so it is no project.
  unpacked("C:\\P\\Demos\\grid.bpr.bak", kProject6);
  unpacked("C:\\P\\.svn\\text-base\\grid.bpr", kProject6);
  unpacked("C:\\P\\Demos\\.hidden.bpr", kProject6);
  // A link can lead back to a folder above it; following it could walk in circles or edit files
  // outside the destination.
  fake.files.addFolderLink("C:\\P\\Demos\\Back");
  unpacked("C:\\P\\Demos\\Back\\linked.bpr", kProject6);

  fixBoth();

  // Two insertions, one from each pass. The project in Source lies outside the demo folder and
  // gets only the second.
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\Grid\\grid.bpr"), libPath6(2));
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\UPPER.BPR"), libPath6(2));
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\.hidden.bpr"), libPath6(2));  // a file, not a folder
  EXPECT_EQ(fake.files.contents("C:\\P\\Source\\pack.bpr"), libPath6(1));
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\notes.txt"), kProject6);
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\grid.bpr.bak"), kProject6);
  EXPECT_EQ(fake.files.contents("C:\\P\\.svn\\text-base\\grid.bpr"), kProject6);
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\Back\\linked.bpr"), kProject6);
}

// An installation into a folder that already holds the user's own projects
// (a working folder, a drive's root): only the projects this run unpacked
// are edited; the user's stay byte for byte, in the demo folder too.
TEST_F(ProjectWalk, ProjectsTheRunDidNotUnpackStayAsTheyAre) {
  unpacked("C:\\P\\Demos\\grid.bpr", kProject6);
  // Added without the helper, so the file exists but is not recorded as unpacked. Its text would
  // be rewritten otherwise, which makes an unchanged file proof of the check.
  fake.files.addFile("C:\\P\\Demos\\mine.bpr", kProject6);
  fake.files.addFile("C:\\P\\Work\\app.bpr", kProject6);
  fixBoth();
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\grid.bpr"), libPath6(2));
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\mine.bpr"), kProject6);
  EXPECT_EQ(fake.files.contents("C:\\P\\Work\\app.bpr"), kProject6);
}

// Without a demo folder the first pass already reaches Source, so pack.bpr gets two insertions
// instead of the one it has in the first walk test.
TEST_F(ProjectWalk, WithoutADemoFolderEveryProjectIsFixedTwice) {
  context.Settings.DemosFolder = "";
  unpacked("C:\\P\\Source\\pack.bpr", kProject6);
  fixBoth();
  EXPECT_EQ(fake.files.contents("C:\\P\\Source\\pack.bpr"), libPath6(2));
}

// The rule against dot folders applies to what the walk finds below the destination. A dot folder
// in the destination's own path must not stop it, and the inserted path is built from that
// destination.
TEST_F(ProjectWalk, ADestinationBelowADotFolderIsWalked) {
  state.DestDir = "C:\\Work\\.libs\\MyLib";
  unpacked("C:\\Work\\.libs\\MyLib\\Demos\\a.bpr", kProject6);
  fixBoth();
  EXPECT_EQ(fake.files.contents("C:\\Work\\.libs\\MyLib\\Demos\\a.bpr"),
            libPath6(2, "&quot;C:\\Work\\.libs\\MyLib\\Lib\\C++ Builder 6\\&quot;"));
}

// The marker inside each project selects both the library folder and the way of quoting, so one
// demo folder can hold projects of several releases. Only the demo pass runs, hence one insertion
// each.
TEST_F(ProjectWalk, EachProjectGetsItsOwnReleasesLibraryFolder) {
  unpacked("C:\\P\\Demos\\four.bpr", "[Version Info]\r\nBCB.04\r\n[Paths]\r\nLibPath=x;$(BCB)\\lib;y\r\n");
  unpacked("C:\\P\\Demos\\five.bpr", "<VERSION value=\"BCB.05.03\"/><LIBPATH value=\"x;$(BCB)\\lib\"/>");
  FixDemoProjects(context);
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\four.bpr"),
            "[Version Info]\r\nBCB.04\r\n[Paths]\r\nLibPath=x;$(BCB)\\lib;\"C:\\P\\Lib\\C++ Builder 4\\\";y\r\n");
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\five.bpr"),
            "<VERSION value=\"BCB.05.03\"/><LIBPATH value=\"x;$(BCB)\\lib;&quot;C:\\P\\Lib\\C++ Builder 5\\&quot;\"/>");
}

TEST_F(ProjectWalk, TextEndsAtTheFirstZeroByte) {
  // The zero byte is added as a character because a string literal would be cut off at it.
  const std::string bytes = std::string("LOCALE=1049") + '\0' + "LOCALE=1049";
  unpacked("C:\\P\\Demos\\z.bpr", bytes);
  FixDemoProjects(context);
  // Only the part before the zero byte is rewritten, from 1049 to 1033. The rest must be kept
  // unchanged and not be dropped when the file is written back.
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\z.bpr"), std::string("locale=1033") + '\0' + "LOCALE=1049");
}

TEST_F(ProjectWalk, AProjectThatCannotBeOpenedIsLeftAsItIs) {
  unpacked("C:\\P\\Demos\\ro.bpr", kProject6);
  unpacked("C:\\P\\Demos\\rw.bpr", kProject6);
  // Read-only keeps the project from being opened for writing. The failure must stay inside the
  // walk, so the next project still gets its one insertion.
  fake.files.setReadOnly("C:\\P\\Demos\\ro.bpr", true);
  EXPECT_NO_THROW(FixDemoProjects(context));
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\ro.bpr"), kProject6);
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\rw.bpr"), libPath6(1));
}

TEST_F(ProjectWalk, AFolderThatCannotBeListedIsSkipped) {
  unpacked("C:\\P\\Demos\\a.bpr", kProject6);
  // The fault hits each listing of a path with Demos in it, so neither pass reaches the project.
  // The walk goes on without raising.
  fake.files.faults.failAlways("listFolder", "Demos");
  fixBoth();
  EXPECT_EQ(fake.files.contents("C:\\P\\Demos\\a.bpr"), kProject6);
}

// ---------------------------------------------------------------------------
// Looking for a line in a text file.

struct ContainsCase {
  const char* name;
  std::string content;
  std::string text;
  bool found;
  // Cases that give no code page are compared in 1252.
  int codePage = 1252;
};

class FileContains : public ::testing::TestWithParam<ContainsCase>, public IdeFixture {};

// The file is written anew for each case, and the code page is passed on because it decides which
// bytes are two cases of one letter.
TEST_P(FileContains, LooksAtEachLineWithoutLetterCase) {
  fake.files.addFile("C:\\D7\\Help\\d7.ohi", GetParam().content);
  EXPECT_EQ(FileContainsText(fake.files, GetParam().text, "C:\\D7\\Help\\d7.ohi", GetParam().codePage),
            GetParam().found);
}

// A match may be any part of a line but may not run over a line end; a line feed alone ends a line
// too. Beyond ASCII the two cases need a table, since their distance varies: in 1252 the pairs DC
// and FC, 8A and 9A, 9F and FF lie 32, 16 and 96 apart. Literals such as \xc9 are split before
// COLE because C would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileContains,
    ::testing::Values(ContainsCase{"PartOfALine", ":Index Other=o.hlp\r\n:Index My Lib Reference=MyRef.hlp\r\n",
                                   "My Lib Reference=MyRef.hlp", true},
                      ContainsCase{"OtherLetterCase", ":INDEX MY LIB REFERENCE=MYREF.HLP\r\n",
                                   ":Index My Lib Reference=MyRef.hlp", true},
                      ContainsCase{"LastLineWithoutLineEnd", "a\r\n:Link MyRef.hlp", ":Link MyRef.hlp", true},
                      ContainsCase{"LineFeedsOnly", "a\n:Link MyRef.hlp\nb\n", ":link myref.hlp", true},
                      ContainsCase{"NotAcrossLines", ":Link\r\nMyRef.hlp\r\n", ":Link MyRef.hlp", false},
                      ContainsCase{"Absent", ":Link Other.hlp\r\n", ":Link MyRef.hlp", false},
                      ContainsCase{"EmptyFile", "", ":Link MyRef.hlp", false},
                      // The index files are in the system's code page: its letters
                      // beyond ASCII have two cases too.
                      ContainsCase{"UmlautInOtherLetterCase", ":Index M\xdcLLER GRID REFERENCE=MG.HLP\r\n",
                                   ":Index M\xfcller Grid Reference=MG.hlp", true},
                      ContainsCase{"AccentsInOtherLetterCase", "\xc9" "COLE \xc0 \x8aKODA \x9fVES\r\n",
                                   "\xe9" "cole \xe0 \x9akoda \xffves", true},
                      ContainsCase{"CyrillicInOtherLetterCase", ":Index \xc4\xc5\xcb\xdc\xd4\xc8\r\n",
                                   ":Index \xe4\xe5\xeb\xfc\xf4\xe8", true, 1251},
                      ContainsCase{"GreekInOtherLetterCase", ":Index \xc1\xd3\xd0\xc9\xc4\xc1\r\n",
                                   ":Index \xe1\xf3\xf0\xe9\xe4\xe1", true, 1253},
                      // The same two bytes are another pair of letters in 1251
                      // (Cyrillic Ze and ze), none in 866 (a box corner and a
                      // Cyrillic letter): the code page decides.
                      ContainsCase{"OtherLettersInAnotherCodePage", "\xc7\r\n", "\xe7", false, 866},
                      ContainsCase{"AnotherLetterIsNoMatch", "M\xdcller\r\n", "m\xf6ller", false},
                      // A code page the tables lack (a multi-byte one) compares
                      // ASCII letters only.
                      ContainsCase{"UnknownCodePageComparesAsciiOnly", "GRID \xdc\r\n", "grid \xfc", false, 932},
                      ContainsCase{"UnknownCodePageStillFindsAscii", "GRID\r\n", "grid", true, 932}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing file is an error and not the answer false, so a caller has to check for the file or
// catch the exception.
TEST_F(ProjectWalk, LookingIntoAMissingFileRaises) {
  EXPECT_THROW(FileContainsText(fake.files, "x", "C:\\missing.txt", 1252), PlatformError);
}

}  // namespace
}  // namespace hx::install
