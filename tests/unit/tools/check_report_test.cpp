/*
 * Runs CheckSetupFolder against a setup folder held in a fake file system and compares its exit
 * code, report and error text. The Check fixture writes setup.ini and the named files, puts a
 * readable agreement pack in place, and collects both output streams. A good folder gives 0 and a
 * report ending in "ok"; warnings go into that report and leave the code at 0. An error that would
 * stop setup gives 1, its message on the error stream and no "ok". Expected texts are spelled out
 * in full, so a change of wording in the checker has to be made here too.
 */
#include "check_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "build_settings.h"
#include "fakes.h"
#include "pack/pack_writer.h"

namespace hx::setupkit {
namespace {

using platform::RootKey;

// D5 and D29 name one pack, D7 names both kinds, which lets the listing test show which one is
// taken. The text must begin with "[Main]" and its line break, because one row further down cuts
// off exactly those 8 characters.
constexpr const char* kIni =
    "[Main]\r\nProductName=MyLib\r\nProductVersion=2.0\r\nSharedPack=Shared.eid\r\nSourcePack=Source.eid\r\n"
    "LogoFile=Halvex.bmp\r\n"
    "[D5]\r\nComLibPack=D5.eid\r\n"
    "[D7]\r\nComLibPack=D7.eid\r\nStdMULibPack=D7mu.eid\r\n"
    "[D29]\r\nComLibPack=D29.eid\r\n";

struct Check {
  fakes::FakePlatform fake;
  std::ostringstream out, err;

  // The default names make up a complete folder. A test that wants something missing passes its
  // own list, and a test that wants other settings passes its own ini text.
  explicit Check(const std::string& ini = kIni,
                 std::vector<std::string> names = {"readme.txt", "history.txt", "Shared.eid", "Source.eid",
                                                   "Halvex.bmp", "D5.eid", "D7.eid", "D7mu.eid", "D29.eid"}) {
    fake.files.addFile("C:\\Setup\\setup.ini", ini);
    for (const auto& n : names) fake.files.addFile("C:\\Setup\\" + n);
    // The agreement is read out of Shared.eid, so a bare placeholder would end the check with an
    // error. The real pack replaces the placeholder only if the name was listed; otherwise the
    // rows about a missing Shared.eid would find one after all.
    if (std::find(names.begin(), names.end(), "Shared.eid") != names.end())
      writeSharedPack({{"License.txt", "", false, "", "Terms"}});
  }
  void writeSharedPack(const std::vector<pack::PackItem>& items) {
    pack::PackWriterOptions options;
    // Seed and thread count are fixed so that the writer gets the same inputs on each run.
    options.seed = 3;
    options.threads = 1;
    pack::writePack(fake.files, "C:\\Setup\\Shared.eid", items, options);
  }
  // The streams are not cleared between calls, so a second run on the same Check would append to
  // the first report.
  int run(bool detect) { return CheckSetupFolder(fake.platform, "C:\\Setup\\", detect, out, err); }
};

TEST(CheckSetupFolder, ListsThePackEachEnvironmentWouldGet) {
  Check check;
  EXPECT_EQ(check.run(false), 0);
  // D7 names D7.eid and D7mu.eid, and the report shows D7mu.eid: the StdMU pack wins where both
  // exist. The library packs are placeholders here, yet no warning appears, since these settings
  // name no package to look for in them.
  EXPECT_EQ(check.out.str(),
            "setup folder: C:\\Setup\\\n"
            "product: MyLib 2.0\n"
            "  Delphi 5: D5.eid\n"
            "  Delphi 7: D7mu.eid\n"
            "  RAD Studio 12 Athens for Win32 and Win64: D29.eid\n"
            "ok\n");
  EXPECT_EQ(check.err.str(), "");
}

TEST(CheckSetupFolder, ReportsDetectedEnvironmentsWithTheirRootDir) {
  Check check;
  auto& reg = check.fake.registry;
  reg.openKey(RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0", true);
  reg.openKey(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", true);
  reg.writeString(RootKey::LocalMachine, "Software\\Borland\\Delphi\\7.0", "RootDir", "C:\\Program Files\\Borland\\Delphi7\\");
  // Only the user key is made for this release. It counts as detected, and with no RootDir to
  // show, its line ends after "detected".
  reg.openKey(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\23.0", true);
  EXPECT_EQ(check.run(true), 0);
  // Searches for the four lines as one block, which also pins their order and that "ok" follows
  // directly. An environment that is not detected does not change the exit code.
  EXPECT_NE(check.out.str().find("environment Delphi 5: not detected\n"
                                 "environment Delphi 7: detected, RootDir C:\\Program Files\\Borland\\Delphi7\n"
                                 "environment RAD Studio 12 Athens for Win32 and Win64: detected\n"
                                 "ok\n"),
            std::string::npos)
      << check.out.str();
}

// The packages the settings name, looked for in the library pack setup would
// unpack: the 64-bit ones in its x64 folder.
TEST(CheckSetupFolder, WarnsAboutANamedPackageTheLibraryPackLacks) {
  // D5 and D29 both name packages. D5.eid stays a placeholder that cannot be opened, which gives a
  // warning of its own and not a failure.
  Check check(
      "[Main]\r\nProductName=MyLib\r\nProductVersion=2.0\r\nSharedPack=Shared.eid\r\nSourcePack=Source.eid\r\n"
      "LogoFile=Halvex.bmp\r\n"
      "[D5]\r\nComLibPack=D5.eid\r\nDesignTimePackageFileName=dclMyLib50.bpl\r\n"
      "[D29]\r\nComLibPack=D29.eid\r\nRunTimePackageFileName=MyLib290.bpl\r\nRunTimePackageFileName64=MyLib290.bpl\r\n"
      "DesignTimePackageFileName64=dclMyLib290.bpl\r\n");
  pack::PackWriterOptions options;
  options.seed = 3;
  options.threads = 1;
  // Replaces the D29.eid placeholder. MyLib290.bpl is stored at the top and below x64,
  // dclMyLib290.bpl at the top only, so the 64-bit design-time package is the one that is missing:
  // a copy at the top does not stand in for it.
  pack::writePack(check.fake.files, "C:\\Setup\\D29.eid",
                  {{"MyLib290.bpl", "", false, "", "32"}, {"x64", "", true, "", std::nullopt},
                   {"dclMyLib290.bpl", "", false, "", "design at the top"},
                   {"MyLib290.bpl", "x64\\", false, "", "64"}},
                  options);
  EXPECT_EQ(check.run(false), 0) << check.err.str();
  const std::string out = check.out.str();
  EXPECT_NE(out.find("warning: the library pack D5.eid cannot be read: "), std::string::npos) << out;
  EXPECT_NE(out.find("warning: [D29] DesignTimePackageFileName64 of setup.ini names the package dclMyLib290.bpl, "
                     "but D29.eid holds no x64\\dclMyLib290.bpl\nok\n"),
            std::string::npos)
      << out;
  // The 64-bit key begins with the same text, so this one search rules out a warning about either
  // runtime package.
  EXPECT_EQ(out.find("RunTimePackageFileName"), std::string::npos) << "both runtime packages are there";
}

// The registry is empty and detection is on. Finding no IDE is a warning placed just before "ok",
// and the run still returns 0.
TEST(CheckSetupFolder, WarnsWhenNothingIsDetected) {
  Check check;
  EXPECT_EQ(check.run(true), 0);
  EXPECT_NE(check.out.str().find(std::string("warning: Setup was unable to find IDE (Delphi or C++ Builder). This may "
                                             "cause some installation problems. If so, please contact us at ") +
                                 build::kSupportEmail + "\nok\n"),
            std::string::npos);
}

TEST(CheckSetupFolder, GivesTheFirstMessageSetupWouldStopWith) {
  struct Row {
    const char* what;
    std::string ini;
    std::vector<std::string> names;
    std::string message;
  };
  // Has the required files but no library pack. Rows that should fail for another reason add
  // D7.eid or set NoLibFiles, otherwise the message about unpacked files could come first.
  const std::vector<std::string> base = {"readme.txt", "history.txt", "Shared.eid", "Source.eid", "Halvex.bmp"};
  // Works on a copy, so base stays the same for the rows that follow.
  const auto with = [&](std::initializer_list<std::string> more) {
    auto names = base;
    names.insert(names.end(), more);
    return names;
  };
  // The UpgradeCode row drops the first 8 characters of kIni, "[Main]" plus CR and LF, because it
  // supplies that header itself; this keeps its key in the same section as the rest.
  const Row rows[] = {
      // setup's start-up looks for its required files before any setting
      {"missing readme", kIni, {"history.txt", "Shared.eid", "Source.eid", "Halvex.bmp", "D7.eid"},
       "File C:\\Setup\\Readme.txt does not exist.\n"},
      {"missing agreement pack", kIni, {"readme.txt", "history.txt", "Source.eid", "Halvex.bmp", "D7.eid"},
       "File C:\\Setup\\Shared.eid does not exist.\n"},
      {"no pack for any environment", kIni, base,
       "Not all setup files are unpacked. Setup aborted. Please try to run \"install.exe \\x\".\n"},
      {"no product name", "[Main]\r\nSharedPack=Shared.eid\r\nSourcePack=Source.eid\r\nLogoFile=Halvex.bmp\r\n"
                          "[D7]\r\nComLibPack=D7.eid\r\n",
       with({"D7.eid"}), "Invalid file setup.ini\n"},
      {"no logo", "[Main]\r\nProductName=X\r\nSharedPack=Shared.eid\r\nNoLibFiles=1\r\nSourcePack=Source.eid\r\n",
       base, "Cannot open file \"C:\\Setup\\\". The system cannot find the file specified.\n"},
      {"count without a set", std::string(kIni) + "[ComprisedProduct]\r\nProductCount=3\r\n", with({"D7.eid"}),
       "Invalid file setup.ini: ProductCount is 3 but MultipleProducts is not set. Setup aborted.\n"},
      {"a product line setup could not compare", "[Main]\r\nUpgradeCode=Zeta/Grid\r\n" + std::string(kIni).substr(8),
       with({"D7.eid"}),
       "Invalid file setup.ini: UpgradeCode \"Zeta/Grid\" holds the character /; it may hold only the letters A to "
       "Z, digits and . - _ { }. Setup aborted.\n"},
  };
  for (const auto& row : rows) {
    Check check(row.ini, row.names);
    EXPECT_EQ(check.run(false), 1) << row.what;
    // The whole error stream is compared, so a second message after the first would fail the row.
    EXPECT_EQ(check.err.str(), row.message) << row.what;
    EXPECT_EQ(check.out.str().find("ok\n"), std::string::npos) << row.what;
  }
}

TEST(CheckSetupFolder, AnAgreementSetupCannotReadEndsTheCheckWithSetupsText) {
  struct Row {
    const char* what;
    std::vector<pack::PackItem> items;
    // Decides which way Shared.eid is made: when empty, items are packed; otherwise these bytes
    // are stored as they are.
    std::string damage;  // the pack's bytes instead, when not empty
    std::string message;
  };
  const Row rows[] = {
      {"agreement only below a folder", {{"License.txt", "Docs\\", false, "", "Terms"}}, "",
       "The license agreement License.txt cannot be read from C:\\Setup\\Shared.eid: the pack holds no entry "
       "License.txt at its root. Setup aborted.\n"},
      {"no agreement at all", {{"readme.txt", "", false, "", "x"}}, "",
       "The license agreement License.txt cannot be read from C:\\Setup\\Shared.eid: the pack holds no entry "
       "License.txt at its root. Setup aborted.\n"},
      {"not a pack", {}, std::string(400, 'x'),
       "The license agreement License.txt cannot be read from C:\\Setup\\Shared.eid: UnpackArchive: error reading "
       "archive header: \r\nError - archive header checksum comparison failed. Setup aborted.\n"},
  };
  for (const auto& row : rows) {
    // Shared.eid is left out of the names so that the constructor writes no good pack, and the row
    // alone decides what is there.
    Check check(kIni, {"readme.txt", "history.txt", "Source.eid", "Halvex.bmp", "D7.eid"});
    if (row.damage.empty())
      check.writeSharedPack(row.items);
    else
      check.fake.files.addFile("C:\\Setup\\Shared.eid", row.damage);
    EXPECT_EQ(check.run(false), 1) << row.what;
    EXPECT_EQ(check.out.str().find("ok\n"), std::string::npos) << row.what;
    EXPECT_EQ(check.err.str(), row.message) << row.what;
  }
}

TEST(CheckSetupFolder, ListsEachProductOfASet) {
  // The main file names no library packs itself; they come from the two product files. S.eid
  // remains a placeholder and the check still passes, while Shared.eid gets the readable
  // agreement.
  Check check(
      "[Main]\r\nProductName=Suite\r\nLogoFile=Halvex.bmp\r\n"
      "[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=2\r\n"
      "[Product1]\r\nSetupFile=one.ini\r\n[Product2]\r\nSetupFile=two.ini\r\n",
      {"readme.txt", "history.txt", "Halvex.bmp", "Shared.eid", "S.eid", "Src.eid", "one7.eid", "two5.eid"});
  check.fake.files.addFile("C:\\Setup\\one.ini",
                           "[Main]\r\nProductName=One\r\nSharedPack=S.eid\r\nSourcePack=Src.eid\r\n[D7]\r\nComLibPack=one7.eid\r\n");
  check.fake.files.addFile("C:\\Setup\\two.ini",
                           "[Main]\r\nProductName=Two\r\nProductVersion=1.1\r\nSharedPack=S.eid\r\nSourcePack=Src.eid\r\n"
                           "[D5]\r\nComLibPack=two5.eid\r\n");
  EXPECT_EQ(check.run(false), 0);
  // The environments listed are those of the whole set. One has D7 and Two has D5, so both
  // products show both lines, with "none" where a product has no pack. One has no version, so its
  // name is followed directly by the file name.
  EXPECT_EQ(check.out.str(),
            "setup folder: C:\\Setup\\\n"
            "set: Suite\n"
            "product: One (one.ini)\n"
            "  Delphi 5: none (the product does not have this version)\n"
            "  Delphi 7: one7.eid\n"
            "product: Two 1.1 (two.ini)\n"
            "  Delphi 5: two5.eid\n"
            "  Delphi 7: none (the product does not have this version)\n"
            "ok\n");
}

}  // namespace
}  // namespace hx::setupkit
