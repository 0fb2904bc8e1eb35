/*
 * The tests build a fake machine, mark environments as selected with a root folder, run the help
 * installation and compare the files, log entries and tool calls it leaves behind. Rows 0 to 6
 * take the WinHelp path, which copies help files into Help and adds lines to index files that
 * already exist. Rows 7 to 27 take the Help 2 path, which copies titles into a subfolder of Help
 * and has a tool register them. Without a log writer the first path raises an error and the second
 * does nothing. The last tests call AddLineIfMissing directly.
 */
#include "install/help_registration.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ide_fixture.h"
#include "platform/error.h"

namespace hx::install {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// install() passes product(), the element held inside state, so a change made through product() or
// choice() before the call is what the installation works on. GoogleTest constructs the fixture
// anew for every test, so no file, log entry or selection carries over.
class HelpTest : public ::testing::Test, public IdeFixture {
 protected:
  HelpTest() {
    openLog();
    product().ProductName = "My Lib";
  }
  setup::TSetupSettings& product() { return state.SetupSettings[0]; }
  setup::TTargetIDEInfo& ide(int row) { return state.SetupSettings[0].TargetIDEs[row]; }
  setup::IDEChoice& choice(int row) { return state.IDEs[row]; }
  // Sets both fields because neither is enough alone: a selected row with an empty folder gets
  // nothing, and neither does a row with a folder that is not selected.
  void select(int row, const std::string& rootDir) {
    choice(row).Selected = true;
    choice(row).RootDir = rootDir;
  }
  // Both schemes' files of the product, and Delphi 7's index files.
  void prepareDelphi7() {
    fake.files.addFile("C:\\P\\Help\\MyRef.hlp", "hlp");
    fake.files.addFile("C:\\P\\Help\\MyRef.cnt", "cnt");
    fake.files.addFile("C:\\D7\\Help\\d7.ohi", ":Index Delphi=d7.hlp\r\n");
    fake.files.addFile("C:\\D7\\Help\\d7.ohc", ":Include d7.cnt\r\n");
    // No d7.ohl is added beside these files, so a test can tell that a missing index file is not
    // created even though d7.cnt gains a line that names it.
    fake.files.addFile("C:\\D7\\Help\\d7.cnt", ":Base d7.hlp\r\n:Include d7.ohi\r\n");
    fake.files.addFile("C:\\D7\\Help\\d7.gid", "cache");
    select(6, "C:\\D7");
  }
  void install() { InstallHelpForSelectedIDEs(context, product()); }
  // Sorted so that snapshots taken before and after an installation compare equal whatever order
  // the fake lists its paths in.
  std::vector<std::string> files() {
    auto all = fake.files.allPaths();
    std::sort(all.begin(), all.end());
    return all;
  }
};

// ---------------------------------------------------------------------------
// WinHelp: copies beside the environment, lines in its index files.

TEST_F(HelpTest, WinHelpCopiesTheHelpAndAddsTheIndexLines) {
  prepareDelphi7();
  install();
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\MyRef.hlp"), "hlp");
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\MyRef.cnt"), "cnt");
  // The line is put together from the product name and the help file name: "My Lib" and "MyRef"
  // give ":Index My Lib Reference=MyRef.hlp". It goes after the environment's own line, which must
  // stay as it was.
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.ohi"),
            ":Index Delphi=d7.hlp\r\n:Index My Lib Reference=MyRef.hlp\r\n");
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.ohc"), ":Include d7.cnt\r\n:Include MyRef.cnt\r\n");
  // The contents file gains one include for each of the two other index files, spelled with
  // capital extensions. The line for d7.OHL is added although no such file exists.
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.cnt"),
            ":Base d7.hlp\r\n:Include d7.ohi\r\n:Include d7.OHC\r\n:Include d7.OHL\r\n");
  EXPECT_FALSE(fake.files.fileExists("C:\\D7\\Help\\d7.ohl"));  // never created
  EXPECT_FALSE(fake.files.fileExists("C:\\D7\\Help\\d7.gid"));
  // Only the copies are recorded; the index lines and the cache stay changed.
  EXPECT_THAT(logEntries(), ElementsAre("F | C:\\D7\\Help\\MyRef.hlp", "F | C:\\D7\\Help\\MyRef.cnt"));
}

TEST_F(HelpTest, WinHelpTwiceAddsNoLineAgain) {
  prepareDelphi7();
  install();
  // The texts are saved between the two runs, so the second run is measured against the real
  // result of the first. Each of the three files gained at least one line there, and a repeated
  // line in any of them would show as a difference.
  const std::vector<std::string> indexFiles = {"C:\\D7\\Help\\d7.ohi", "C:\\D7\\Help\\d7.ohc", "C:\\D7\\Help\\d7.cnt"};
  std::vector<std::string> first;
  for (auto& f : indexFiles) first.push_back(fake.files.contents(f));
  install();
  for (std::size_t i = 0; i < indexFiles.size(); ++i) EXPECT_EQ(fake.files.contents(indexFiles[i]), first[i]);
}

// The index line of a product named with letters beyond ASCII is found in
// the other letter case of the system's code page, as with ASCII names.
TEST_F(HelpTest, WinHelpFindsTheIndexLineOfANameWithUmlautsInAnyLetterCase) {
  prepareDelphi7();
  product().ProductName = "M\xfcller Grid";
  // In Windows-1252 the byte \xdc is the capital of \xfc, and the rest of the line differs from
  // the generated one only in letter case. The line therefore counts as present and the file must
  // stay byte for byte the same. The hex escapes end where they should because the letter after
  // each, l or L, is not a hex digit.
  const std::string index = ":Index Delphi=d7.hlp\r\n:INDEX M\xdcLLER GRID REFERENCE=MYREF.HLP\r\n";
  fake.files.writeAll("C:\\D7\\Help\\d7.ohi", index);
  install();
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.ohi"), index);
}

TEST_F(HelpTest, WinHelpComparesIndexLinesInTheSystemsCodePage) {
  prepareDelphi7();
  fake.system.codePage = 1251;
  product().ProductName = "\xb8\xeb\xea\xe0";  // a Cyrillic word beginning with yo
  // In Windows-1251 each of these four bytes is the capital of the byte at the same place in the
  // product name, \xa8 for \xb8 and \xcb for \xeb, so the existing line is a match and nothing is
  // added.
  const std::string index = ":Index Delphi=d7.hlp\r\n:Index \xa8\xcb\xca\xc0 Reference=MyRef.hlp\r\n";
  fake.files.writeAll("C:\\D7\\Help\\d7.ohi", index);
  install();
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.ohi"), index);

  // In 1252 the first bytes are a diaeresis and a cedilla, which are no match.
  fake.system.codePage = 1252;
  install();
  // The other three byte pairs are upper and lower case of one letter in 1252 as well, so the
  // first byte alone decides here. The old line stays and the new one is appended after it.
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.ohi"),
            index + ":Index \xb8\xeb\xea\xe0 Reference=MyRef.hlp\r\n");
}

// Copying and index editing are independent steps: with no source files nothing is copied or
// recorded, yet the include line for MyRef.cnt is still written.
TEST_F(HelpTest, WinHelpWithoutSourceFilesOnlyEditsTheIndexFiles) {
  prepareDelphi7();
  fake.files.deleteFile("C:\\P\\Help\\MyRef.hlp");
  fake.files.deleteFile("C:\\P\\Help\\MyRef.cnt");
  install();
  EXPECT_FALSE(fake.files.fileExists("C:\\D7\\Help\\MyRef.hlp"));
  EXPECT_THAT(logEntries(), IsEmpty());
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.ohc"), ":Include d7.cnt\r\n:Include MyRef.cnt\r\n");
}

TEST_F(HelpTest, WinHelpWithoutALogWriterIsFatal) {
  prepareDelphi7();
  // The writer is removed after the machine is prepared, so the source file named in the message
  // does exist. The error comes from the missing writer, and the test fails if install() returns
  // normally.
  state.UninstallLog.reset();
  try {
    install();
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "File C:\\P\\Help\\MyRef.hlp not found. Setup aborted.");
  }
}

// Three rows each lack one of the two conditions: row 6 is selected with an empty folder, row 25
// is selected with no folder set, and row 26 has a folder but is not selected. Sources for both
// schemes and the registration tool are present, so a wrongly accepted row would leave a trace.
TEST_F(HelpTest, AnEnvironmentWithoutFolderOrNotSelectedGetsNothing) {
  prepareDelphi7();
  choice(6).RootDir = "";
  fake.files.addFile("C:\\P\\Help\\MyRef.hxs", "hxs");
  fake.files.addFile("C:\\BDS\\Help\\Doc\\H2Reg.exe", "tool");
  choice(26).RootDir = "C:\\BDS";  // not selected
  choice(25).Selected = true;      // no folder
  // Comparing paths alone would miss an edited index file, so the contents are compared too. Paths
  // that fileExists does not confirm are skipped when reading.
  const auto before = files();
  std::vector<std::string> contents;
  for (auto& f : before)
    if (fake.files.fileExists(f)) contents.push_back(fake.files.contents(f));
  install();
  EXPECT_EQ(files(), before);
  std::vector<std::string> after;
  for (auto& f : before)
    if (fake.files.fileExists(f)) after.push_back(fake.files.contents(f));
  EXPECT_EQ(after, contents);
  EXPECT_THAT(logEntries(), IsEmpty());
  EXPECT_THAT(fake.shell.calls, IsEmpty());
}

// ---------------------------------------------------------------------------
// Which scheme and which folder each environment gets.

struct SchemeCase {
  int row;
  const char* copiedTo;   // where the product's help lands
  const char* indexFile;  // WinHelp: the index list that gains the line; Help 2: ""
};

// Three groups: rows 0 to 6 use WinHelp, rows 7 and 8 copy into Help\Thirdparty, and rows 9 to 27
// copy into Help\Doc. Index names follow no single pattern, since row 5 uses delphi6.ohi and row 6
// uses d7.ohi. An environment is covered only if it has a line in this table.
const SchemeCase kSchemes[] = {
    {0, "C:\\IDE\\Help\\MyRef.hlp", "C:\\IDE\\Help\\bcb4.ohi"},
    {1, "C:\\IDE\\Help\\MyRef.hlp", "C:\\IDE\\Help\\bcb5.ohi"},
    {2, "C:\\IDE\\Help\\MyRef.hlp", "C:\\IDE\\Help\\bcb6.ohi"},
    {3, "C:\\IDE\\Help\\MyRef.hlp", "C:\\IDE\\Help\\delphi4.ohi"},
    {4, "C:\\IDE\\Help\\MyRef.hlp", "C:\\IDE\\Help\\delphi5.ohi"},
    {5, "C:\\IDE\\Help\\MyRef.hlp", "C:\\IDE\\Help\\delphi6.ohi"},
    {6, "C:\\IDE\\Help\\MyRef.hlp", "C:\\IDE\\Help\\d7.ohi"},
    {7, "C:\\IDE\\Help\\Thirdparty\\MyRef.hxs", ""},
    {8, "C:\\IDE\\Help\\Thirdparty\\MyRef.hxs", ""},
    {9, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {10, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {11, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {12, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {13, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {14, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {15, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {16, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {17, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {18, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {19, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {20, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {21, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {22, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {23, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {24, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {25, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {26, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
    {27, "C:\\IDE\\Help\\Doc\\MyRef.hxs", ""},
};

// HelpTest already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class EveryEnvironmentsHelp : public HelpTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(EveryEnvironmentsHelp, GetsItsGenerationsScheme) {
  const SchemeCase& c = GetParam();
  fake.files.addFile("C:\\P\\Help\\MyRef.hlp", "hlp");
  fake.files.addFile("C:\\P\\Help\\MyRef.hxs", "hxs");
  const std::string index = c.indexFile;
  // Index lines are added only to files that exist, so the file has to be there first. It starts
  // empty, which lets the test expect exactly one line as its whole content.
  if (!index.empty()) fake.files.addFile(index, "");
  select(c.row, "C:\\IDE");
  install();
  EXPECT_TRUE(fake.files.fileExists(c.copiedTo));
  if (!index.empty()) {
    EXPECT_EQ(fake.files.contents(index), ":Index My Lib Reference=MyRef.hlp\r\n");
    // The product offers help in both formats, so the environment alone decides the scheme. These
    // checks make sure that the other scheme has not run as well.
    EXPECT_FALSE(fake.files.folderExists("C:\\IDE\\Help\\Doc"));
    EXPECT_FALSE(fake.files.folderExists("C:\\IDE\\Help\\Thirdparty"));
  } else {
    EXPECT_FALSE(fake.files.fileExists("C:\\IDE\\Help\\MyRef.hlp"));
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEnvironmentsHelp, ::testing::ValuesIn(kSchemes),
                         [](const auto& info) { return "Row" + std::to_string(info.param.row); });

// ---------------------------------------------------------------------------
// Help 2: copies into the environment's help folder, one tool run per title.

TEST_F(HelpTest, Help2CopiesEachTitleAndRegistersItThroughTheTool) {
  // The second title has an upper-case extension and comes without .hxc and .hxt, which checks
  // that titles are found in any letter case and that absent companion files are passed over.
  for (const char* name : {"MyRef.hxs", "MyRef.hxc", "MyRef.hxt", "MyRef.ini", "Other.HXS", "Other.ini"})
    fake.files.addFile(std::string("C:\\P\\Help\\") + name, name);
  fake.files.addFile("C:\\BDS\\Help\\Doc\\H2Reg.exe", "tool");
  select(9, "C:\\BDS");
  install();
  for (const char* name : {"MyRef.hxs", "MyRef.hxc", "MyRef.hxt", "MyRef.ini", "Other.HXS", "Other.ini"})
    EXPECT_EQ(fake.files.contents(std::string("C:\\BDS\\Help\\Doc\\") + name), name);
  EXPECT_FALSE(fake.files.fileExists("C:\\BDS\\Help\\Doc\\Other.hxc"));
  // An assertion rather than an expectation, because the lines below index into the calls and must
  // not run with fewer than two.
  ASSERT_EQ(fake.shell.calls.size(), 2u);
  EXPECT_EQ(fake.shell.calls[0].file, "C:\\BDS\\Help\\Doc\\H2Reg.exe");
  EXPECT_EQ(fake.shell.calls[0].parameters, "-r -q cmdfile=\"C:\\BDS\\Help\\Doc\\MyRef.ini\"");
  EXPECT_EQ(fake.shell.calls[0].show, platform::ShowWindow::Hidden);
  EXPECT_EQ(fake.shell.calls[1].parameters, "-r -q cmdfile=\"C:\\BDS\\Help\\Doc\\Other.ini\"");
  // The order matters: a title's files are copied first, its command file last, and only then is
  // the registration recorded, before the next title begins.
  EXPECT_THAT(logEntries(), ElementsAre("F | C:\\BDS\\Help\\Doc\\MyRef.hxs", "F | C:\\BDS\\Help\\Doc\\MyRef.hxc",
                                        "F | C:\\BDS\\Help\\Doc\\MyRef.hxt", "F | C:\\BDS\\Help\\Doc\\MyRef.ini",
                                        "H | C:\\BDS\\Help\\Doc\\H2Reg.exe | C:\\BDS\\Help\\Doc\\MyRef.ini",
                                        "F | C:\\BDS\\Help\\Doc\\Other.HXS", "F | C:\\BDS\\Help\\Doc\\Other.ini",
                                        "H | C:\\BDS\\Help\\Doc\\H2Reg.exe | C:\\BDS\\Help\\Doc\\Other.ini"));
}

// Row 8 starts with only its root folder, so Help and then Thirdparty are created and recorded,
// parent before child. With no H2Reg.exe in the target folder there is no tool run and no "H"
// entry, but the copies stay.
TEST_F(HelpTest, Help2CreatesTheHelpFolderAndWithoutTheToolOnlyCopies) {
  fake.files.addFile("C:\\P\\Help\\MyRef.hxs", "hxs");
  fake.files.addFile("C:\\P\\Help\\MyRef.ini", "ini");
  fake.files.addFolder("C:\\BDS");
  select(8, "C:\\BDS");
  install();
  EXPECT_THAT(fake.shell.calls, IsEmpty());
  EXPECT_THAT(logEntries(), ElementsAre("D | C:\\BDS\\Help\\", "D | C:\\BDS\\Help\\Thirdparty",
                                        "F | C:\\BDS\\Help\\Thirdparty\\MyRef.hxs",
                                        "F | C:\\BDS\\Help\\Thirdparty\\MyRef.ini"));
}

TEST_F(HelpTest, Help2WithoutALogWriterDoesNothing) {
  fake.files.addFile("C:\\P\\Help\\MyRef.hxs", "hxs");
  fake.files.addFolder("C:\\BDS");
  select(26, "C:\\BDS");
  state.UninstallLog.reset();
  const auto before = files();
  EXPECT_NO_THROW(install());
  EXPECT_EQ(files(), before);
}

// Every copy is made to fail. Unlike the WinHelp case without a log writer, nothing is raised, and
// a file that was not copied must not appear in the log.
TEST_F(HelpTest, Help2CopyFailuresAreSilent) {
  fake.files.addFile("C:\\P\\Help\\MyRef.hxs", "hxs");
  fake.files.addFile("C:\\BDS\\Help\\Doc\\H2Reg.exe", "tool");
  fake.files.faults.failAlways("copyFile");
  select(26, "C:\\BDS");
  EXPECT_NO_THROW(install());
  EXPECT_THAT(logEntries(), IsEmpty());  // no command file copied, so nothing to register
}

// ---------------------------------------------------------------------------
// A set: each product's help comes from its own folder below the destination.

TEST_F(HelpTest, InASetEachProductsHelpComesFromItsOwnFolder) {
  state.SetupSettings[0].MultipleProducts = true;
  context.choices.destination = "C:\\Libs";
  // Taken after MultipleProducts is set, so the copy carries the flag too. The last part of its
  // DefaultDir, "Grid Pack", joined to the chosen destination "C:\Libs", gives the source root
  // "C:\Libs\Grid Pack".
  setup::TSetupSettings grid = product();
  grid.ProductName = "Grid";
  grid.DefaultDir = "C:\\Program Files\\Vendor\\Grid Pack\\";
  grid.RefHelpFileName = "GridRef";
  fake.files.addFile("C:\\Libs\\Grid Pack\\Help\\GridRef.hlp", "grid hlp");
  fake.files.addFile("C:\\Libs\\Grid Pack\\Help\\GridRef.hxs", "grid hxs");
  fake.files.addFile("C:\\D7\\Help\\d7.ohi", "");
  fake.files.addFolder("C:\\BDS");
  select(6, "C:\\D7");
  select(26, "C:\\BDS");
  // Called directly because install() would pass the first product. The call also moves
  // state.DestDir from "C:\P" to this product's own folder, as the next check shows.
  InstallHelpForSelectedIDEs(context, grid);
  EXPECT_EQ(state.DestDir, "C:\\Libs\\Grid Pack");
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\GridRef.hlp"), "grid hlp");
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.ohi"), ":Index Grid Reference=GridRef.hlp\r\n");
  EXPECT_EQ(fake.files.contents("C:\\BDS\\Help\\Doc\\GridRef.hxs"), "grid hxs");
}

// ---------------------------------------------------------------------------
// Adding a line to a text file.

struct LineCase {
  const char* name;
  std::string before;
  std::string after;
};

class AddLine : public ::testing::TestWithParam<LineCase>, public IdeFixture {};

// The last argument is the code page used for comparing letter case. Where the line is already
// there, before and after are the same text.
TEST_P(AddLine, AppendsOnlyWhatIsMissingOnItsOwnLine) {
  fake.files.addFile("C:\\D7\\Help\\d7.cnt", GetParam().before);
  AddLineIfMissing(fake.files, ":Include d7.OHL", "C:\\D7\\Help\\d7.cnt", 1252);
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.cnt"), GetParam().after);
}

// A last line without an end first gets "\r\n", so ":Base d7.hlp" does not run into the new text.
// A bare line feed counts as a line end and is left as it is. When the line is already present the
// file is not touched, not even to end its last line.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddLine,
    ::testing::Values(LineCase{"AfterTheLastLine", ":Base d7.hlp\r\n", ":Base d7.hlp\r\n:Include d7.OHL\r\n"},
                      LineCase{"IntoAnEmptyFile", "", ":Include d7.OHL\r\n"},
                      LineCase{"NeverJoinsALastLineWithoutLineEnd", ":Base d7.hlp",
                               ":Base d7.hlp\r\n:Include d7.OHL\r\n"},
                      LineCase{"AfterALineFeed", ":Base d7.hlp\n", ":Base d7.hlp\n:Include d7.OHL\r\n"},
                      LineCase{"PresentInOtherLetterCase", ":INCLUDE D7.OHL\r\n", ":INCLUDE D7.OHL\r\n"},
                      LineCase{"PresentWithoutLineEnd", "x\r\n:Include d7.OHL", "x\r\n:Include d7.OHL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpTest, AddLineLeavesAMissingFileMissingAndSwallowsFailures) {
  AddLineIfMissing(fake.files, ":Link MyRef.hlp", "C:\\D7\\Help\\d7.ohl", 1252);
  EXPECT_FALSE(fake.files.fileExists("C:\\D7\\Help\\d7.ohl"));

  fake.files.addFile("C:\\D7\\Help\\d7.ohl", ":Link d7.hlp\r\n");
  // The write is refused here, and the failure must neither reach the caller nor damage the text
  // already in the file.
  fake.files.setReadOnly("C:\\D7\\Help\\d7.ohl", true);
  EXPECT_NO_THROW(AddLineIfMissing(fake.files, ":Link MyRef.hlp", "C:\\D7\\Help\\d7.ohl", 1252));
  EXPECT_EQ(fake.files.contents("C:\\D7\\Help\\d7.ohl"), ":Link d7.hlp\r\n");
}

}  // namespace
}  // namespace hx::install
