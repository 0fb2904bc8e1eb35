/*
 * Covers the reading of ini files: how text becomes an integer, how typed reads fall back to the
 * caller's default, and how a file that cannot be opened behaves like an empty one. Booleans go
 * through the same integer rules, so a word such as "yes" is no value at all.
 */
#include "setup/ini_file.h"

#include <gtest/gtest.h>

#include "fakes.h"

namespace hx::setup {
namespace {

TEST(ParseIniInteger, ReadsDecimalAndHexadecimalWithSigns) {
  struct Row {
    const char* text;
    std::optional<std::int32_t> value;
  };
  // Hexadecimal may use all 32 bits and wraps into the sign, so $FFFFFFFF is -1, while decimal
  // 2147483648 is out of range and refused. Leading blanks are allowed, trailing ones are not.
  const Row rows[] = {
      {"0", 0},
      {"1", 1},
      {"-1", -1},
      {"+7", 7},
      {"0x1", 1},
      {"0X1f", 31},
      {"$10", 16},
      {"$ff", 255},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"0x80000000", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"  12", 12},
      {"007", 7},
      {"2147483648", std::nullopt},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"yes", std::nullopt},
      {"true", std::nullopt},
      {"1.0", std::nullopt},
      {"12 ", std::nullopt},
      {"0x", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"x1", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(ParseIniInteger(row.text), row.value) << '"' << row.text << '"';
}

TEST(IniFile, BooleansAndIntegersFallBackToTheirDefault) {
  const auto ini = IniFile::parse(
      "[Main]\r\nYes=yes\r\nOne=1\r\nMinus=-1\r\nHex=0x1\r\nZero=0\r\nQuoted=\"1\"\r\nEmpty=\r\n");
  struct Row {
    const char* key;
    bool value;
  };
  // Any non-zero integer is true, -1 included, and quotes around a value are removed first.
  const Row rows[] = {{"Yes", false}, {"One", true},    {"Minus", true}, {"Hex", true},
                      {"Zero", false}, {"Quoted", true}, {"Empty", false}, {"Absent", false}};
  for (const auto& row : rows) EXPECT_EQ(ini.ReadBool("Main", row.key, false), row.value) << row.key;
  // The same key gave false above, so the result is the default and not a reading of "yes".
  EXPECT_TRUE(ini.ReadBool("Main", "Yes", true));
  EXPECT_EQ(ini.ReadInteger("Main", "Absent", 1), 1);
  EXPECT_EQ(ini.ReadInteger("Main", "Yes", 1), 1);
  EXPECT_EQ(ini.ReadInteger("Main", "Hex", 5), 1);
}

TEST(IniFile, AFileThatCannotBeReadIsEmpty) {
  fakes::FakeFileSystem files;
  files.addFile("C:\\Setup\\locked.ini", "[Main]\r\nX=1\r\n");
  // Held open exclusively, so the load below meets a file that exists but cannot be opened.
  auto holder = files.open("C:\\Setup\\locked.ini", platform::OpenMode::ReadWrite, platform::Share::Exclusive);
  for (const char* path : {"C:\\Setup\\missing.ini", "C:\\Setup\\", "C:\\Setup\\locked.ini"})
    EXPECT_EQ(IniFile::load(files, path).ReadString("Main", "X", "dflt"), "dflt") << path;
  // Releasing the handle ends the lock; the same path then reads normally.
  holder.reset();
  EXPECT_EQ(IniFile::load(files, "C:\\Setup\\locked.ini").ReadString("Main", "X", "dflt"), "1");
}

}  // namespace
}  // namespace hx::setup
