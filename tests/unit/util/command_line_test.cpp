// Command lines as administrators type them: quoting, case, prefixes, and
// every way an option can be given wrong.
#include <gtest/gtest.h>

#include <stdexcept>

#include "util/bad_command_line.h"
#include "util/command_line.h"

namespace hx::cmdline {
namespace {

// A quote only switches whether blanks separate, and is itself dropped. It may therefore open in
// the middle of an argument: /DIR=C:\"Team Libs"\Grid gives the same single argument as quoting
// the whole option.
TEST(SplitArguments, BlanksSeparateAndQuotesGroupWhereverTheyStand) {
  struct Row {
    const char* what;
    const char* line;
    std::vector<std::string> arguments;
  };
  // An empty pair of quotes counts as an argument although it adds no character: /SILENT "" gives
  // two arguments, a line of blanks none. CR and LF separate like blanks, so a line end does not
  // stick to the last option.
  const Row rows[] = {
      {"nothing", "", {}},
      {"blanks only", "  \t ", {}},
      {"runs of blanks and tabs", "  /SILENT \t  /NOHELP  ", {"/SILENT", "/NOHELP"}},
      {"value quoted", "/DIR=\"C:\\Team Libs\\Grid\" /SILENT", {"/DIR=C:\\Team Libs\\Grid", "/SILENT"}},
      {"whole option quoted", "\"/DIR=C:\\Team Libs\\Grid\"", {"/DIR=C:\\Team Libs\\Grid"}},
      {"part of a value quoted", "/DIR=C:\\\"Team Libs\"\\Grid", {"/DIR=C:\\Team Libs\\Grid"}},
      // A backslash before the closing quote is part of the folder name,
      // not an escaped quote that would swallow the rest of the line.
      {"trailing backslash in quotes", "/DIR=\"C:\\Team Libs\\\" /VERYSILENT",
       {"/DIR=C:\\Team Libs\\", "/VERYSILENT"}},
      {"backslashes are themselves", "/LOG=\\\\server\\share\\a.log", {"/LOG=\\\\server\\share\\a.log"}},
      {"empty quotes are an empty argument", "/SILENT \"\"", {"/SILENT", ""}},
      {"empty quoted value", "/DIR=\"\"", {"/DIR="}},
      {"line ends", "/SILENT\r\n", {"/SILENT"}},
      {"8-bit characters kept", "/DIR=C:\\M\xFCller", {"/DIR=C:\\M\xFCller"}},
  };
  for (const auto& row : rows) EXPECT_EQ(splitArguments(row.line), row.arguments) << row.what;
}

TEST(SplitArguments, AQuoteNeverClosedIsRefused) {
  // In the last line the pair around /DIR=a is closed and the quote before b is not, so a closed
  // pair earlier in the line must not hide the open one.
  for (const char* line : {"/DIR=\"C:\\Team Libs", "\"", "/SILENT \"/DIR=a\" \"b"}) {
    try {
      splitArguments(line);
      // ADD_FAILURE records the failure without leaving the test, so the remaining lines are still
      // tried.
      ADD_FAILURE() << line;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "A double quote in the command line is not closed.") << line;
    }
  }
}

// The flag tells whether the option takes a value: DIR must have one, the other two refuse one.
const std::vector<KnownOption> kKnown = {{"SILENT", false}, {"VERYSILENT", false}, {"DIR", true}};
const std::string kUsage = "Usage: x.exe [/SILENT | /VERYSILENT] [/DIR=folder]";

TEST(ParseOptions, NamesInAnyCaseWithEitherPrefix) {
  struct Row {
    const char* line;
    Options options;
  };
  // The keys of the result use the spelling of kKnown, not the typed one, so -silent is found
  // under SILENT. An option without a value is stored with an empty string. A prefix character
  // inside a value, as in /DIR=-x, does not start a new option.
  const Row rows[] = {
      {"", {}},
      {"/SILENT", {{"SILENT", ""}}},
      {"-silent", {{"SILENT", ""}}},
      {"/VerySilent", {{"VERYSILENT", ""}}},
      {"-dir=C:\\a /SILENT", {{"DIR", "C:\\a"}, {"SILENT", ""}}},
      {"/Dir=\"C:\\a b\"", {{"DIR", "C:\\a b"}}},
      // Only the first '=' ends the name.
      {"/DIR=C:\\a=b", {{"DIR", "C:\\a=b"}}},
      {"/DIR=-x", {{"DIR", "-x"}}},
  };
  for (const auto& row : rows) EXPECT_EQ(parseOptions(row.line, kKnown, kUsage), row.options) << row.line;
}

TEST(ParseOptions, RefusesWithTheFaultAndTheUsage) {
  struct Row {
    const char* what;
    const char* line;
    const char* message;
  };
  // The name ends at the first '='. /DIR:C:\a has none, so the whole argument counts as the name
  // and is unknown. Messages about a known option use the table's spelling, /DIR for a typed /dir,
  // while an unknown one is quoted as typed but without its value, which might be a password.
  const Row rows[] = {
      {"unclosed quote", "/DIR=\"C:\\a", "A double quote in the command line is not closed."},
      {"no prefix", "SILENT", "Unexpected argument \"SILENT\": options start with / or -."},
      {"a bare path", "C:\\a", "Unexpected argument \"C:\\a\": options start with / or -."},
      {"prefix alone", "/", "Unexpected argument \"/\": options start with / or -."},
      {"an empty argument", "\"\"", "Unexpected argument \"\": options start with / or -."},
      {"unknown", "/QUIET", "Unknown option \"/QUIET\"."},
      {"unknown with value, value not echoed", "-PASSWORD=secret", "Unknown option \"-PASSWORD\"."},
      {"misspelt", "/VERYSILNT", "Unknown option \"/VERYSILNT\"."},
      {"a name that only starts like one", "/DIRECTORY=C:\\a", "Unknown option \"/DIRECTORY\"."},
      {"Windows' own prefix and separator", "/DIR:C:\\a", "Unknown option \"/DIR:C:\\a\"."},
      {"twice", "/SILENT /SILENT", "/SILENT is given more than once."},
      {"twice in other spellings", "/dir=a -DIR=a", "/DIR is given more than once."},
      {"value on a flag", "/SILENT=1", "/SILENT takes no value."},
      {"empty value on a flag", "/SILENT=", "/SILENT takes no value."},
      {"missing value", "/DIR", "/DIR needs a value: /DIR=..."},
      {"value as the next argument", "/DIR C:\\a", "/DIR needs a value: /DIR=..."},
      {"empty value", "/DIR=", "/DIR has an empty value."},
      {"empty quoted value", "/DIR=\"\"", "/DIR has an empty value."},
  };
  for (const auto& row : rows) {
    try {
      // The unclosed quote, which splitArguments reports as std::invalid_argument, has to leave
      // parseOptions as a BadCommandLine with the usage attached, like the other faults.
      parseOptions(row.line, kKnown, kUsage);
      ADD_FAILURE() << row.what << ": accepted";
    } catch (const BadCommandLine& e) {
      EXPECT_STREQ(e.what(), row.message) << row.what;
      EXPECT_EQ(e.usage(), kUsage) << row.what;
      // what() holds the message alone, for example for a log, and text() adds a blank line and
      // the usage for showing to the user.
      EXPECT_EQ(e.text(), std::string(row.message) + "\r\n\r\n" + kUsage) << row.what;
    }
  }
}

// Other options have no influence: DIR alone still leaves the setup interactive.
TEST(DisplayOf, SilentAndVerySilentExcludeEachOther) {
  EXPECT_EQ(displayOf({}, kUsage), Display::Interactive);
  EXPECT_EQ(displayOf({{"DIR", "a"}}, kUsage), Display::Interactive);
  EXPECT_EQ(displayOf({{"SILENT", ""}}, kUsage), Display::Silent);
  EXPECT_EQ(displayOf({{"VERYSILENT", ""}}, kUsage), Display::VerySilent);
  try {
    // Both options are known and each is given once, so parseOptions accepts the line; the
    // conflict between them is found only by displayOf.
    displayOf(parseOptions("/VERYSILENT -silent", kKnown, kUsage), kUsage);
    ADD_FAILURE() << "both accepted";
  } catch (const BadCommandLine& e) {
    EXPECT_STREQ(e.what(), "/SILENT and /VERYSILENT exclude each other.");
    EXPECT_EQ(e.usage(), kUsage);
  }
}

TEST(ListItems, SplitsAtCommasTrimsBlanksAndRefusesEmptyItems) {
  EXPECT_EQ(listItems("IDE", "D7", kUsage), std::vector<std::string>{"D7"});
  // The parentheses around the vector keep the preprocessor from taking the comma inside the
  // braces as the end of a macro argument.
  EXPECT_EQ(listItems("IDE", "D7,D29", kUsage), (std::vector<std::string>{"D7", "D29"}));
  EXPECT_EQ(listItems("IDE", " D7 ,\tD29 ", kUsage), (std::vector<std::string>{"D7", "D29"}));
  // Blanks are trimmed before an item is tested for being empty, so "D7, ,D29" is refused like
  // "D7,,D29". The message quotes the whole value, not the single item.
  for (const char* value : {",", "D7,", ",D7", "D7,,D29", "D7, ,D29"}) {
    try {
      listItems("IDE", value, kUsage);
      ADD_FAILURE() << value;
    } catch (const BadCommandLine& e) {
      EXPECT_EQ(std::string(e.what()), "/IDE has an empty item in \"" + std::string(value) + "\".") << value;
    }
  }
}

// The constructor leaves logFile() empty, so whoever catches the error can test it before reading
// a path from it.
TEST(BadCommandLine, CarriesALogFileOnlyWhenSet) {
  BadCommandLine e("m", "u");
  EXPECT_FALSE(e.logFile());
  e.setLogFile("C:\\a.log");
  EXPECT_EQ(e.logFile(), "C:\\a.log");
}

}  // namespace
}  // namespace hx::cmdline
