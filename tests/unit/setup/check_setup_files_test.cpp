/*
 * Checks which setup folders CheckSetupFiles accepts and which message it raises for the others. A
 * test describes a folder as the text of setup.ini plus a list of files; check builds it on a fake
 * file system, loads the settings and then runs the check on them, in that order, because the
 * check works on the loaded state. The outcome is one string, so a table row can state it. Where
 * the flags left in the state matter, the caller passes its own SetupFiles and reads them
 * afterwards.
 */
#include "setup/check_setup_files.h"

#include <gtest/gtest.h>

#include "fakes.h"
#include "platform/error.h"
#include "setup/settings_reader.h"

namespace hx::setup {
namespace {

constexpr const char* kFolder = "C:\\Setup\\";

// setup.ini is kept apart from the other files because every folder tested here has one, with its
// text varied from row to row.
struct Folder {
  std::string setupIni;
  std::vector<std::pair<std::string, std::string>> files;  // name, contents
};

// The message CheckSetupFiles raises, or "ok".
std::string check(const Folder& folder, SetupFiles* out = nullptr) {
  fakes::FakeFileSystem files;
  files.addFile(std::string(kFolder) + "setup.ini", folder.setupIni);
  for (const auto& [name, bytes] : folder.files) files.addFile(kFolder + name, bytes);
  SetupFiles local;
  // A caller that wants to look at the loaded settings passes out; the others get a local that
  // ends with the call.
  SetupFiles& state = out ? *out : local;
  // Stands outside the try, so an error raised while loading is not mistaken for a message of the
  // check but fails the test.
  LoadSettings(files, kFolder, state);
  try {
    CheckSetupFiles(files, kFolder, state);
  } catch (const Error& e) {
    return e.message();
  }
  return "ok";
}

// One product with one library pack. It begins with [Main] and a line break, and the upgrade code
// test relies on that when it cuts off the first 8 characters.
const char* kSingle = "[Main]\r\nProductName=MyLib\r\nSharedPack=Shared.eid\r\nSourcePack=Source.eid\r\n[D7]\r\nComLibPack=D7.eid\r\n";
const char* kSet =
    "[Main]\r\nProductName=Suite\r\n[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=2\r\n"
    "[Product1]\r\nSetupFile=one.ini\r\n[Product2]\r\nSetupFile=two.ini\r\n";

// The files are looked for in a fixed order, and the first one missing is named: the row without
// readme and history reports the readme. An empty pack name counts as missing too, so its message
// begins with the blank before "not found".
TEST(CheckSetupFiles, NamesTheFirstMissingFile) {
  using Files = std::vector<std::pair<std::string, std::string>>;
  const Files all = {{"readme.txt", ""}, {"history.txt", ""}, {"Shared.eid", ""}, {"Source.eid", ""}, {"D7.eid", ""}};
  // Returns the full list less the names given; without({}) keeps everything.
  const auto without = [&](std::initializer_list<const char*> names) {
    Files out;
    for (const auto& f : all) {
      bool skip = false;
      for (const char* n : names) skip = skip || f.first == n;
      if (!skip) out.push_back(f);
    }
    return out;
  };
  struct Row {
    const char* what;
    Folder folder;
    std::string message;
  };
  // The source pack is needed when a library pack is really there. With D7.eid gone, a missing
  // Source.eid is no fault, although setup.ini names both. NoLibFiles=1 makes the source pack
  // necessary regardless. In a set the products are checked one after the other, each with its own
  // shared pack.
  const Row rows[] = {
      {"everything there", {kSingle, all}, "ok"},
      {"readme first", {kSingle, without({"readme.txt", "history.txt"})}, "Readme.txt not found. Setup aborted."},
      {"history", {kSingle, without({"history.txt"})}, "History.txt not found. Setup aborted."},
      {"shared pack", {kSingle, without({"Shared.eid"})}, "Shared.eid not found. Setup aborted."},
      {"source pack", {kSingle, without({"Source.eid"})}, "Source.eid not found. Setup aborted."},
      {"no library pack: source pack not needed", {kSingle, without({"Source.eid", "D7.eid"})}, "ok"},
      {"empty shared pack name names the folder",
       {"[Main]\r\nProductName=X\r\n", without({})},
       " not found. Setup aborted."},
      {"library packs but no source pack name",
       {"[Main]\r\nSharedPack=Shared.eid\r\n[D7]\r\nStdMULibPack=D7.eid\r\n", all},
       " not found. Setup aborted."},
      {"no library files: source pack always needed",
       {"[Main]\r\nSharedPack=Shared.eid\r\nSourcePack=Missing.eid\r\nNoLibFiles=1\r\n", all},
       "Missing.eid not found. Setup aborted."},
      {"count without a set",
       {std::string(kSingle) + "[ComprisedProduct]\r\nProductCount=2\r\n", all},
       "Invalid file setup.ini: ProductCount is 2 but MultipleProducts is not set. Setup aborted."},
      {"count 1 without a set is fine", {std::string(kSingle) + "[ComprisedProduct]\r\nProductCount=1\r\n", all}, "ok"},
      {"empty set",
       {"[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=0\r\n", all},
       "Invalid file setup.ini: ProductCount is 0; a set holds 1 to 1000 products. Setup aborted."},
      {"set: history not needed",
       {kSet, {{"readme.txt", ""}, {"one.ini", "[Main]\r\nSharedPack=S1.eid\r\n"}, {"S1.eid", ""},
               {"two.ini", "[Main]\r\nSharedPack=S2.eid\r\n"}, {"S2.eid", ""}}},
       "ok"},
      {"set: second product's shared pack",
       {kSet, {{"readme.txt", ""}, {"one.ini", "[Main]\r\nSharedPack=S1.eid\r\n"}, {"S1.eid", ""},
               {"two.ini", "[Main]\r\nSharedPack=S2.eid\r\n"}}},
       "S2.eid not found. Setup aborted."},
      {"set: missing product section",
       {"[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=2\r\n[Product1]\r\nSetupFile=one.ini\r\n",
        {{"readme.txt", ""}, {"one.ini", "[Main]\r\nSharedPack=S1.eid\r\n"}, {"S1.eid", ""}}},
       " not found. Setup aborted."},
  };
  for (const auto& row : rows) EXPECT_EQ(check(row.folder), row.message) << row.what;
}

// The code is compared with every installed entry's and written as a
// registry value: a GUID in braces or a plain name, nothing else.
TEST(CheckSetupFiles, RefusesAnUpgradeCodeSetupCouldNotWriteOrCompareAlike) {
  // All the files needed are there, so a message can come only from the upgrade code.
  const std::vector<std::pair<std::string, std::string>> all = {
      {"readme.txt", ""}, {"history.txt", ""}, {"Shared.eid", ""}, {"Source.eid", ""}, {"D7.eid", ""}};
  struct Row {
    const char* what;
    std::string code;
    std::string message;
  };
  // The length limit is tested on both sides, 64 and 65. A refused character is named in the form
  // a reader can recognise: a blank in words, a visible character as itself, and a byte outside
  // ASCII by its number, here 0xE4 = 14 * 16 + 4 = 228.
  const Row rows[] = {
      {"none: no product line", "", "ok"},
      {"a name", "ZetaGrid", "ok"},
      {"a GUID in braces", "{6F1A2B3C-0D4E-4F50-8A9B-C0D1E2F3A4B5}", "ok"},
      {"dots, dashes, underscores", "Halvex.Zeta_Grid-2", "ok"},
      {"64 characters", std::string(64, 'Z'), "ok"},
      {"65 characters", std::string(65, 'Z'),
       "Invalid file setup.ini: UpgradeCode is 65 characters long; it may have at most 64. Setup aborted."},
      {"a blank", "Zeta Grid",
       "Invalid file setup.ini: UpgradeCode \"Zeta Grid\" holds a blank; it may hold only the letters A to Z, "
       "digits and . - _ { }. Setup aborted."},
      {"a backslash", "Zeta\\Grid",
       "Invalid file setup.ini: UpgradeCode \"Zeta\\Grid\" holds the character \\; it may hold only the letters A "
       "to Z, digits and . - _ { }. Setup aborted."},
      {"a letter outside ASCII", "Zeta\xE4",
       "Invalid file setup.ini: UpgradeCode \"Zeta\xE4\" holds the byte 228; it may hold only the letters A to Z, "
       "digits and . - _ { }. Setup aborted."},
  };
  for (const auto& row : rows) {
    std::string ini = kSingle;
    // The first 8 characters of kSingle are [Main] with its line break. They are replaced by a
    // [Main] that starts with the code, so the section is not there twice. A row without a code
    // uses kSingle unchanged.
    if (!row.code.empty()) ini = "[Main]\r\nUpgradeCode=" + row.code + "\r\n" + ini.substr(8);
    EXPECT_EQ(check({ini, all}), row.message) << row.what;
  }
}

// Element 0 stands for the set and the following ones for its products. A flag needs both a pack
// name and the file: two.ini names gone.eid, which is not there, so its D7 flag stays false. The
// set's D7 flag is still true because the first product has that pack.
TEST(CheckSetupFiles, CombinesEachProductsPackFlagsInElementZero) {
  SetupFiles state;
  const std::string result = check(
      {kSet,
       {{"readme.txt", ""},
        {"one.ini", "[Main]\r\nSharedPack=S.eid\r\nSourcePack=Src1.eid\r\n[D7]\r\nComLibPack=one7.eid\r\n"},
        {"two.ini",
         "[Main]\r\nSharedPack=S.eid\r\nSourcePack=Src2.eid\r\n[D7]\r\nComLibPack=gone.eid\r\n"
         "[D29]\r\nStdMULibPack=two29.eid\r\n"},
        {"S.eid", ""}, {"Src1.eid", ""}, {"Src2.eid", ""}, {"one7.eid", ""}, {"two29.eid", ""}}},
      &state);
  // Stops here on a failure, since the flags mean nothing unless the check ran to its end.
  ASSERT_EQ(result, "ok");
  const auto& set = state.SetupSettings[0].TargetIDEs;
  const auto& one = state.SetupSettings[1].TargetIDEs;
  const auto& two = state.SetupSettings[2].TargetIDEs;
  // Row 6 is D7 and row 26 is D29; the index is the environment's place in the list, not its
  // number.
  EXPECT_TRUE(one[6].HasComLibPack);
  EXPECT_FALSE(two[6].HasComLibPack);
  EXPECT_TRUE(two[26].HasStdMULibPack);
  EXPECT_FALSE(two[26].HasComLibPack);
  EXPECT_TRUE(set[6].HasComLibPack);
  EXPECT_TRUE(set[26].HasStdMULibPack);
  EXPECT_FALSE(set[26].HasComLibPack);
  // Counts the flags over the whole table: one for D7 and one for D29 make 2, so no other
  // environment was marked by mistake.
  int flagged = 0;
  for (const auto& row : set) flagged += row.HasComLibPack + row.HasStdMULibPack;
  EXPECT_EQ(flagged, 2);
}

// D7.eid is named and present, so the flag would be set if NoLibFiles were not in force. The value
// 0x1 also shows that a hexadecimal number is read as 1.
TEST(CheckSetupFiles, NoLibFilesLooksForNoLibraryPack) {
  SetupFiles state;
  ASSERT_EQ(check({"[Main]\r\nNoLibFiles=0x1\r\nSharedPack=S.eid\r\nSourcePack=Src.eid\r\n[D7]\r\nComLibPack=D7.eid\r\n",
                   {{"readme.txt", ""}, {"history.txt", ""}, {"S.eid", ""}, {"Src.eid", ""}, {"D7.eid", ""}}},
                  &state),
            "ok");
  EXPECT_FALSE(state.SetupSettings[0].TargetIDEs[6].HasComLibPack);
}

}  // namespace
}  // namespace hx::setup
