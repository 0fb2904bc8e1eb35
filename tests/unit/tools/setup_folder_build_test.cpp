/*
 * Tests BuildSetupFolder, which turns a product tree and the shipped programs into a finished
 * setup folder, on a fake file system. Each test takes a small valid tree, changes one thing about
 * it or about the request, runs the build once and looks at the exit code, the two streams and the
 * files left behind. Exit code 0 means built, 1 a faulty product or a failure on the way, and 2
 * folders the build cannot work with. Two parameterized suites hold the refusals, and the rest
 * cover successful builds, signing, cleanup after a failure and the seeds of the packs.
 */
#include "setup_folder_build.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "fakes.h"
#include "pack/unpack_archive.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

// Both folders end in a separator, and the messages repeat them that way, so the expected texts
// below depend on it.
constexpr const char* kProduct = "C:\\Product\\";
constexpr const char* kOut = "C:\\Out\\";

// The [D7] section has to stay last: addToD7 appends bare keys, which belong to whichever section
// the text ends with.
constexpr const char* kSetupIni =
    "[Main]\r\nProductName=MyLib\r\nProductVersion=2.0\r\nSharedPack=Shared.eid\r\nSourcePack=Source.eid\r\n"
    "LogoFile=Halvex.bmp\r\n"
    "[D7]\r\nComLibPack=D7.eid\r\nRunTimePackageFileName=MyLib70.bpl\r\nDesignTimePackageFileName=dclMyLib70.bpl\r\n";

// A small valid product tree in C:\Product, shipped programs in C:\Programs.
struct Build {
  // The streams collect everything written to them and are not reset, so a Build is meant for a
  // single run.
  fakes::FakePlatform fake;
  std::ostringstream out, err;
  BuildRequest request;

  Build() {
    auto& f = fake.files;
    f.addFile("C:\\Product\\setup.ini", kSetupIni);
    f.addFile("C:\\Product\\Readme.txt", "readme");
    f.addFile("C:\\Product\\History.txt", "history");
    f.addFile("C:\\Product\\Halvex.bmp", "BM");
    f.addFile("C:\\Product\\Home page.url", "[InternetShortcut]\r\nURL=https://www.halvex.example/\r\n");
    f.addFile("C:\\Product\\packs\\Shared.eid\\License.txt", "licence");
    f.addFile("C:\\Product\\packs\\Shared.eid\\Demos\\Demo.dpr", "program Demo;");
    f.addFile("C:\\Product\\packs\\Source.eid\\MyLib.pas", "unit MyLib;");
    f.addFile("C:\\Product\\packs\\D7.eid\\MyLib70.bpl", "bpl");
    f.addFile("C:\\Product\\packs\\D7.eid\\dclMyLib70.bpl", "dcl");
    f.addFile("C:\\Product\\packs\\D7.eid\\MyLib.dcu", "dcu");
    f.addFile("C:\\Programs\\setup.exe", "MZ setup");
    f.addFile("C:\\Programs\\uninstall.exe", "MZ uninstall");
    request.productFolder = kProduct;
    request.outFolder = kOut;
    request.programsFolder = "C:\\Programs\\";
    // A fixed seed and a single thread keep these two settings from varying between runs.
    request.packOptions.seed = 1;
    request.packOptions.threads = 1;
  }
  int run() { return BuildSetupFolder(fake.platform, request, out, err); }
  // More keys in the [D7] section, the last of setup.ini.
  void addToD7(const std::string& lines) { fake.files.writeAll("C:\\Product\\setup.ini", kSetupIni + lines); }
  // Deletes every path that starts with the given text, ignoring case. The match is on plain text,
  // so a sibling such as D7.eid2 would go along with D7.eid.
  void removeTree(const std::string& folder) {
    auto paths = fake.files.allPaths();
    std::sort(paths.rbegin(), paths.rend());  // contents before their folder
    for (const auto& p : paths)
      if (text::upperAscii(p).rfind(text::upperAscii(folder), 0) == 0) {
        // The list holds files and folders alike without telling which is which, so each path gets
        // both calls.
        fake.files.deleteFile(p);
        fake.files.removeFolder(p);
      }
  }
  // The prefix has no separator at its end, so the folder C:\Out itself counts too. An empty
  // result therefore means that not even the folder exists.
  std::vector<std::string> outPaths() {
    std::vector<std::string> found;
    for (const auto& p : fake.files.allPaths())
      if (text::upperAscii(p).rfind("C:\\OUT", 0) == 0) found.push_back(p);
    return found;
  }
};

// Returns the valid settings with the first occurrence of one text replaced. The text must occur
// in kSetupIni: if it does not, the check reports it and replace then throws, so a case cannot run
// on unchanged settings by mistake.
std::string ini(const std::string& from, const std::string& to) {
  std::string s = kSetupIni;
  const auto at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return s.replace(at, from.size(), to);
}

// One way to spoil the valid tree and the single message it must lead to. The name becomes part of
// the test's name, so it has to be unique and made of letters and digits.
struct FaultyTree {
  const char* name;
  std::function<void(Build&)> spoil;
  const char* message;
};

class FaultyTrees : public testing::TestWithParam<FaultyTree> {};

// The error text is compared whole, so a case may cause only the one fault it is about; a second
// message would fail it. The last check also rules out an output folder that was created and left
// empty.
TEST_P(FaultyTrees, AreRefusedWithTheirMessageAndNothingWritten) {
  Build build;
  GetParam().spoil(build);
  EXPECT_EQ(build.run(), 1);
  EXPECT_EQ(build.err.str(), std::string("reading C:\\Product\\\n"
                                         "setupkit build: the product is faulty, nothing was written:\n") +
                                 GetParam().message + "\n");
  EXPECT_EQ(build.out.str(), "");
  EXPECT_EQ(build.outPaths(), std::vector<std::string>{});
}

// Many of these cases need an extra step beside the fault itself, so that no other rule about the
// tree is broken at the same time.
INSTANTIATE_TEST_SUITE_P(
    SetupkitBuild, FaultyTrees,
    testing::Values(
        FaultyTree{"NoSetupIni", [](Build& b) { b.fake.files.deleteFile("C:\\Product\\setup.ini"); },
                   "There is no setup.ini in C:\\Product\\: a product tree starts with its settings."},
        FaultyTree{"LibraryPackFolderMissing", [](Build& b) { b.removeTree("C:\\Product\\packs\\D7.eid"); },
                   "[D7] ComLibPack of setup.ini names the pack D7.eid, but there is no folder packs\\D7.eid."},
        FaultyTree{"SourcePackFolderMissing", [](Build& b) { b.removeTree("C:\\Product\\packs\\Source.eid"); },
                   "[Main] SourcePack of setup.ini names the pack Source.eid, but there is no folder packs\\Source.eid."},
        FaultyTree{"AgreementPackMissing",
                   [](Build& b) {
                     // Points the setting at a pack that does exist, so the setting itself is
                     // satisfied. What remains is the fixed list of required files, which asks for
                     // Shared.eid whatever the settings say.
                     b.fake.files.writeAll("C:\\Product\\setup.ini", ini("SharedPack=Shared.eid", "SharedPack=Lib.eid"));
                     b.fake.files.addFile("C:\\Product\\packs\\Lib.eid\\x.txt");
                     b.removeTree("C:\\Product\\packs\\Shared.eid");
                   },
                   "setup's list of required files names the pack Shared.eid, but there is no folder "
                   "packs\\Shared.eid."},
        FaultyTree{"PackFolderNamedByNoSetting",
                   [](Build& b) { b.fake.files.addFile("C:\\Product\\packs\\D7.ied\\MyLib.dcu"); },
                   "packs\\D7.ied is a pack folder that no setting names. Is the name mistyped? A pack folder is "
                   "named exactly as the settings name the pack."},
        FaultyTree{"FileAmongThePacks", [](Build& b) { b.fake.files.addFile("C:\\Product\\packs\\notes.txt"); },
                   "packs\\notes.txt is a file: each pack is a folder below packs holding what the pack unpacks."},
        FaultyTree{"ReadmeMissing", [](Build& b) { b.fake.files.deleteFile("C:\\Product\\Readme.txt"); },
                   "File C:\\Product\\Readme.txt does not exist."},
        FaultyTree{"HistoryMissing", [](Build& b) { b.fake.files.deleteFile("C:\\Product\\History.txt"); },
                   "File C:\\Product\\History.txt does not exist."},
        FaultyTree{"LogoMissing", [](Build& b) { b.fake.files.deleteFile("C:\\Product\\Halvex.bmp"); },
                   "File C:\\Product\\Halvex.bmp does not exist."},
        FaultyTree{"OtherLogoMissing",
                   [](Build& b) {
                     // Halvex.bmp is still there, and its own absence gives the message of the
                     // case before. A logo under another name is reported with the system's text
                     // for a file that cannot be opened.
                     b.fake.files.writeAll("C:\\Product\\setup.ini", ini("LogoFile=Halvex.bmp", "LogoFile=Logo.bmp"));
                   },
                   "Cannot open file \"C:\\Product\\Logo.bmp\". The system cannot find the file specified."},
        FaultyTree{"AgreementWithoutLicense",
                   [](Build& b) {
                     // The license is moved rather than just deleted, to show that a copy in a
                     // subfolder does not count.
                     b.fake.files.deleteFile("C:\\Product\\packs\\Shared.eid\\License.txt");
                     b.fake.files.addFile("C:\\Product\\packs\\Shared.eid\\Docs\\License.txt");
                   },
                   "packs\\Shared.eid has no License.txt at its top: setup shows that file as the agreement."},
        FaultyTree{"RuntimePackageMissing",
                   [](Build& b) { b.fake.files.deleteFile("C:\\Product\\packs\\D7.eid\\MyLib70.bpl"); },
                   "[D7] RunTimePackageFileName of setup.ini names the package MyLib70.bpl, but packs\\D7.eid has "
                   "no MyLib70.bpl at its top."},
        FaultyTree{"DesignTimePackageMisspelt",
                   [](Build& b) {
                     // Here the setting is wrong and the file is right. The message names what the
                     // setting asks for, and dclMyLib70.bpl in the pack draws no message of its
                     // own.
                     b.fake.files.writeAll("C:\\Product\\setup.ini", ini("=dclMyLib70.bpl", "=dclMyLib7.bpl"));
                   },
                   "[D7] DesignTimePackageFileName of setup.ini names the package dclMyLib7.bpl, but packs\\D7.eid "
                   "has no dclMyLib7.bpl at its top."},
        FaultyTree{"Package64AtTheTopInsteadOfInX64",
                   [](Build& b) { b.addToD7("DesignTimePackageFileName64=dclMyLib70.bpl\r\n"); },
                   "[D7] DesignTimePackageFileName64 of setup.ini names the package dclMyLib70.bpl, but packs\\D7.eid "
                   "has no dclMyLib70.bpl in its x64 folder."},
        FaultyTree{"RuntimePackage64Missing",
                   [](Build& b) {
                     // The design-time package is put where it belongs, so only the runtime one is
                     // at fault. MyLib70.bpl does exist at the top of the pack, but a 64-bit name
                     // is looked up in x64 alone.
                     b.fake.files.addFile("C:\\Product\\packs\\D7.eid\\x64\\dclMyLib70.bpl", "dcl64");
                     b.addToD7("DesignTimePackageFileName64=dclMyLib70.bpl\r\nRunTimePackageFileName64=MyLib70.bpl\r\n");
                   },
                   "[D7] RunTimePackageFileName64 of setup.ini names the package MyLib70.bpl, but packs\\D7.eid "
                   "has no MyLib70.bpl in its x64 folder."},
        FaultyTree{"Package64NameWithAFolder",
                   [](Build& b) { b.addToD7("RunTimePackageFileName64=x64\\MyLib70.bpl\r\n"); },
                   "[D7] RunTimePackageFileName64 of setup.ini names the package \"x64\\MyLib70.bpl\": that is not a "
                   "plain file name, and setup looks for it beside itself."},
        FaultyTree{"PackNameWithAFolder",
                   [](Build& b) {
                     // The separator in the name is the fault reported, not a missing folder
                     // packs\lib\D7.eid, and not packs\D7.eid either, which no setting names any
                     // more.
                     b.fake.files.writeAll("C:\\Product\\setup.ini", ini("ComLibPack=D7.eid", "ComLibPack=lib\\D7.eid"));
                   },
                   "[D7] ComLibPack of setup.ini names the pack \"lib\\D7.eid\": that is not a plain file name, and "
                   "setup looks for it beside itself."},
        FaultyTree{"NoProductName",
                   [](Build& b) {
                     // This is the text that setup itself shows for an empty product name, so the
                     // fault turns up at build time in the same words.
                     b.fake.files.writeAll("C:\\Product\\setup.ini", ini("ProductName=MyLib", "ProductName="));
                   },
                   "Invalid file setup.ini"},
        FaultyTree{"NoEnvironmentHasALibraryPack",
                   [](Build& b) {
                     // With the setting emptied, the folder D7.eid would be a pack that no setting
                     // names. Removing it leaves the lack of a library pack as the only fault.
                     b.fake.files.writeAll("C:\\Product\\setup.ini", ini("ComLibPack=D7.eid", "ComLibPack="));
                     b.removeTree("C:\\Product\\packs\\D7.eid");
                   },
                   "Not all setup files are unpacked. Setup aborted. Please try to run \"install.exe \\x\"."},
        FaultyTree{"ProductCountWithoutASet",
                   [](Build& b) {
                     // The count is given without the switch that makes it valid, and the build
                     // refuses the contradiction instead of ignoring the count.
                     b.fake.files.writeAll("C:\\Product\\setup.ini",
                                           std::string(kSetupIni) + "[ComprisedProduct]\r\nProductCount=2\r\n");
                   },
                   "Invalid file setup.ini: ProductCount is 2 but MultipleProducts is not set. Setup aborted."},
        FaultyTree{"ProductSettingsFileMissing",
                   [](Build& b) {
                     // The switch and the count agree here, so the check gets as far as the
                     // product's own section and finds that its settings file is not in the tree.
                     b.fake.files.writeAll("C:\\Product\\setup.ini",
                                           std::string(kSetupIni) +
                                               "[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=1\r\n"
                                               "[Product1]\r\nSetupFile=Grids.ini\r\n");
                   },
                   "[Product1] SetupFile of setup.ini names Grids.ini, which is not in C:\\Product\\."},
        FaultyTree{"UnknownFileAtTheTop", [](Build& b) { b.fake.files.addFile("C:\\Product\\notes.doc"); },
                   "notes.doc at the top of the product tree is none of the files setup reads beside itself (see "
                   "setupkit build --help)."},
        FaultyTree{"FolderBesidePacks", [](Build& b) { b.fake.files.addFile("C:\\Product\\Docs\\Guide.txt"); },
                   "Docs is a folder beside packs: a product tree holds no other folder at its top."}),
    [](const testing::TestParamInfo<FaultyTree>& info) { return std::string(info.param.name); });

// Follows a good tree all the way: the names in the output, copied contents, the report, and one
// pack opened again to see that it holds what its folder held.
TEST(SetupkitBuild, WritesTheSettingsRequiredFilesPacksAndProgramsThenChecksThem) {
  Build build;
  ASSERT_EQ(build.run(), 0) << build.err.str();
  std::vector<std::string> names;
  for (const auto& p : build.outPaths()) names.push_back(p);
  // The order is by character code, so capitals come before small letters: Source.eid stands ahead
  // of setup.exe in the expected list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\Out", "C:\\Out\\D7.eid", "C:\\Out\\Halvex.bmp",
                                             "C:\\Out\\History.txt", "C:\\Out\\Home page.url", "C:\\Out\\Readme.txt",
                                             "C:\\Out\\Shared.eid", "C:\\Out\\Source.eid", "C:\\Out\\setup.exe",
                                             "C:\\Out\\setup.ini", "C:\\Out\\uninstall.exe"}));
  // The settings must arrive byte for byte, line ends included.
  EXPECT_EQ(build.fake.files.contents("C:\\Out\\setup.ini"), kSetupIni);
  EXPECT_EQ(build.fake.files.contents("C:\\Out\\uninstall.exe"), "MZ uninstall");
  const std::string report = build.out.str();
  // The sizes are those of the fake programs: "MZ setup" has 8 characters and "MZ uninstall" has
  // 12.
  EXPECT_NE(report.find("setup.exe: 8 bytes\nuninstall.exe: 12 bytes\n"), std::string::npos) << report;
  // These lines come after the build, from the check of the finished folder, which ends in ok.
  EXPECT_NE(report.find("setup folder: C:\\Out\\\nproduct: MyLib 2.0\n  Delphi 7: D7.eid\nok\n"), std::string::npos)
      << report;

  // the shared pack unpacks to its folder, agreement included
  build.fake.files.addFolder("C:\\Check\\Demos");  // without logging, unpacking makes no folders
  pack::UnpackArchive({build.fake.files, build.fake.system}, "C:\\Out\\Shared.eid", "C:\\Check\\", nullptr, 1, 1,
                      false);
  EXPECT_EQ(build.fake.files.contents("C:\\Check\\License.txt"), "licence");
  EXPECT_EQ(build.fake.files.contents("C:\\Check\\Demos\\Demo.dpr"), "program Demo;");
}

TEST(SetupkitBuild, WithoutTheProgramsBuildsTheRestAndSaysSo) {
  Build build;
  // Only one of the two programs is taken away. The build still returns 0 with a warning, and
  // uninstall.exe is copied as usual.
  build.fake.files.deleteFile("C:\\Programs\\setup.exe");
  ASSERT_EQ(build.run(), 0) << build.err.str();
  EXPECT_NE(build.err.str().find("warning: there is no setup.exe in C:\\Programs\\, so the setup folder is built "
                                 "without it"),
            std::string::npos);
  EXPECT_FALSE(build.fake.files.fileExists("C:\\Out\\setup.exe"));
  EXPECT_TRUE(build.fake.files.fileExists("C:\\Out\\uninstall.exe"));
}

TEST(SetupkitBuild, AFailureWhileWritingRemovesWhatWasWritten) {
  Build build;
  // Every write to Source.eid fails, so the build breaks off after the tree has passed its checks.
  // The folder C:\Out did not exist before the run, so it has to go as well.
  build.fake.files.faults.failAlways("write", "Source.eid");
  EXPECT_EQ(build.run(), 1);
  EXPECT_EQ(build.outPaths(), std::vector<std::string>{});
  EXPECT_NE(build.err.str().find("the partly written setup folder was removed"), std::string::npos) << build.err.str();
}

TEST(SetupkitBuild, SigningFailureRemovesTheFolder) {
  Build build;
  // Signing works on programs already in the setup folder, so an exception here must clean up just
  // as a failed write does.
  build.request.sign = [](const std::string&) { throw Error("the key's password is wrong"); };
  EXPECT_EQ(build.run(), 1);
  EXPECT_EQ(build.outPaths(), std::vector<std::string>{});
}

TEST(SetupkitBuild, SignsEachShippedProgramInTheSetupFolder) {
  Build build;
  std::vector<std::string> signedPrograms;
  // The paths collected are those in C:\Out: the copies are signed and the programs in C:\Programs
  // are left alone. This signer changes nothing in the file, which is why the size reported below
  // is still 8 bytes.
  build.request.sign = [&](const std::string& program) { signedPrograms.push_back(program); };
  ASSERT_EQ(build.run(), 0) << build.err.str();
  EXPECT_EQ(signedPrograms, (std::vector<std::string>{"C:\\Out\\setup.exe", "C:\\Out\\uninstall.exe"}));
  EXPECT_NE(build.out.str().find("setup.exe: 8 bytes, signed\n"), std::string::npos);
}

// One arrangement of folders that the build has to refuse, with the message that follows its
// "setupkit build: " prefix.
struct UnusableFolders {
  const char* name;
  std::function<void(Build&)> arrange;
  const char* message;
};

class UnusableFolderTest : public testing::TestWithParam<UnusableFolders> {};

// Expects 2 rather than 1, and no "reading" line in the error text: the folders are judged before
// the product tree is read.
TEST_P(UnusableFolderTest, IsAUsageErrorThatWritesNothing) {
  Build build;
  GetParam().arrange(build);
  // Taken after the arrangement, which may add files itself.
  const auto before = build.fake.files.allPaths();
  EXPECT_EQ(build.run(), 2);
  EXPECT_EQ(build.err.str(), std::string("setupkit build: ") + GetParam().message + "\n");
  EXPECT_EQ(build.fake.files.allPaths(), before);
}

// The case with the output inside the tree spells it C:\product in small letters, so the
// comparison of the two folders has to ignore case.
INSTANTIATE_TEST_SUITE_P(
    SetupkitBuild, UnusableFolderTest,
    testing::Values(
        UnusableFolders{"OutNotEmpty", [](Build& b) { b.fake.files.addFile("C:\\Out\\old.eid"); },
                        "the setup folder C:\\Out\\ is not empty; the build writes into a new or empty folder"},
        UnusableFolders{"OutIsAFile", [](Build& b) { b.fake.files.addFile("C:\\Out"); }, "C:\\Out is a file, not a folder"},
        UnusableFolders{"OutInsideTheTree", [](Build& b) { b.request.outFolder = "C:\\product\\packs\\Out\\"; },
                        "the setup folder C:\\product\\packs\\Out\\ lies inside the product tree C:\\Product\\"},
        UnusableFolders{"NoTree", [](Build& b) { b.request.productFolder = "C:\\Nothing\\"; },
                        "the product tree C:\\Nothing\\ is not a folder"}),
    [](const testing::TestParamInfo<UnusableFolders>& info) { return std::string(info.param.name); });

// The exit code is 1 for the missing package, not 2, so an existing empty folder is accepted as
// the output. It was there before the build and must outlive the failure, unlike a folder that the
// build made.
TEST(SetupkitBuild, AnEmptyOutputFolderIsUsedAndKept) {
  Build build;
  build.fake.files.addFolder("C:\\Out");
  build.fake.files.deleteFile("C:\\Product\\packs\\D7.eid\\MyLib70.bpl");
  EXPECT_EQ(build.run(), 1);
  EXPECT_EQ(build.outPaths(), std::vector<std::string>{"C:\\Out"});
}

// The seed of a pack depends on both the build's seed and the pack's name. Case in the name makes
// no difference, in line with file names on Windows.
TEST(SetupkitBuild, PackSeedsDifferPerPackAndFollowTheSeed) {
  EXPECT_EQ(PackSeed(1, "Shared.eid"), PackSeed(1, "SHARED.EID"));
  EXPECT_NE(PackSeed(1, "Shared.eid"), PackSeed(1, "Source.eid"));
  EXPECT_NE(PackSeed(1, "Shared.eid"), PackSeed(2, "Shared.eid"));
}

}  // namespace
}  // namespace hx::setupkit
