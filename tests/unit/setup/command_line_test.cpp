// setup.exe's command line: every option, the silent modes it needs, the
// environments by their catalogue names, product numbers, and the exit codes
// scripts rely on.
#include <gtest/gtest.h>

#include <sstream>

#include "setup/command_line.h"
#include "setup/exit_code.h"
#include "util/bad_command_line.h"

namespace hx::setup {
namespace {

using cmdline::Display;

// The usage as the box and the log show it, word for word.
constexpr const char* kUsage =
    "Usage: setup.exe /SILENT or /VERYSILENT, then any of these options:\r\n"
    "/SILENT: no wizard; the background and the progress window only, no question asked.\r\n"
    "/VERYSILENT: nothing shown at all.\r\n"
    "/DIR=\"folder\": the destination (default: the earlier installation's folder, else the proposed one).\r\n"
    "/IDE=D7,D29,...: the environments by short name (default: the detected ones).\r\n"
    "/PRODUCTS=1,3: the products of a set by number (default: all).\r\n"
    "/NOIDEINSTALL: no packages installed into the environments.\r\n"
    "/NOHELP: no help installed.\r\n"
    "/KEEPPREVIOUS: an older release of the product line stays installed (default: it is removed first).\r\n"
    "/LOG=\"file\": messages and progress to this file, one line each "
    "(default: %TEMP%\\<product> setup.log).\r\n"
    "/NORESTART, /SUPPRESSMSGBOXES, /SP-, /NOCANCEL, /CLOSEAPPLICATIONS, /NOCLOSEAPPLICATIONS: accepted, "
    "with or without the wizard, and change nothing: setup never restarts Windows and closes no program.\r\n"
    "Options start with / or -, in any case.\r\n"
    "Exit codes: 0 installed, 1 setup failed, 2 bad command line, 3 another setup is running, "
    "4 no environment to install into, 5 programs hold files it must replace, 6 cancelled, "
    "7 lacks the rights it needs, 8 a newer release is installed.";

// The numbers are written out instead of being taken from the enum, so that renumbering it fails
// here before it breaks a script. 3010 is the code Windows installers use for success with a
// restart still needed; it is not among the codes in the usage text.
TEST(SetupExitCode, NumbersAsScriptsTestThem) {
  EXPECT_EQ(static_cast<int>(SetupExitCode::Installed), 0);
  EXPECT_EQ(static_cast<int>(SetupExitCode::Fatal), 1);
  EXPECT_EQ(static_cast<int>(SetupExitCode::BadCommandLine), 2);
  EXPECT_EQ(static_cast<int>(SetupExitCode::AnotherSetupRunning), 3);
  EXPECT_EQ(static_cast<int>(SetupExitCode::NoEnvironment), 4);
  EXPECT_EQ(static_cast<int>(SetupExitCode::FilesInUse), 5);
  EXPECT_EQ(static_cast<int>(SetupExitCode::Cancelled), 6);
  EXPECT_EQ(static_cast<int>(SetupExitCode::MissingRights), 7);
  EXPECT_EQ(static_cast<int>(SetupExitCode::NewerInstalled), 8);
  EXPECT_EQ(static_cast<int>(SetupExitCode::RestartNeeded), 3010);
}

// The result in one line, every field named, so that a row states it literally.
std::string describe(const SetupCommandLine& c) {
  // Goes through a stream because it serves two kinds of list, environment names and product
  // numbers.
  auto list = [](const auto& items) {
    std::string out;
    for (const auto& item : items) {
      std::ostringstream one;
      one << item;
      out += (out.empty() ? "" : ",") + one.str();
    }
    return out;
  };
  // Options that were not given are left out, so a line with nothing but defaults reads "silent"
  // and an unexpected setting shows up as extra text. The order is fixed here and does not follow
  // the command line.
  std::string out = c.display == Display::Interactive ? "wizard" : c.display == Display::Silent ? "silent" : "verysilent";
  // The brackets make blanks at either end of a value visible.
  if (c.dir) out += " dir=[" + *c.dir + "]";
  if (c.ides) out += " ide=[" + list(*c.ides) + "]";
  if (c.products) out += " products=[" + list(*c.products) + "]";
  if (c.noIdeInstall) out += " noideinstall";
  if (c.noHelp) out += " nohelp";
  if (c.log) out += " log=[" + *c.log + "]";
  // The one accepted switch that is kept in the result. The other switches administrators add have
  // no word here, so their rows must read as if they had not been typed.
  if (c.closeApplications) out += " closeapplications";
  if (c.keepPrevious) out += " keepprevious";
  return out;
}

// Compares whole descriptions, so a row fails for an option set by mistake as well as for one that
// was missed.
TEST(ParseSetupCommandLine, ReadsEveryOption) {
  struct Row {
    const char* what;
    const char* line;
    const char* expected;
  };
  // A quote may enclose the value or the whole option. A backslash before the closing quote does
  // not escape it: /DIR="C:\Team Libs\" gives the folder with its backslash. Environments come
  // back in the catalogue's spelling, so d7 becomes D7, and blanks after a comma are dropped.
  // Products keep the order given, and 02 is read as the number 2.
  const Row rows[] = {
      {"nothing: the wizard", "", "wizard"},
      {"silent alone: every default", "/SILENT", "silent"},
      {"very silent alone", "/VERYSILENT", "verysilent"},
      {"lower case, dash", "-verysilent", "verysilent"},
      {"the issue's command", "/VERYSILENT /DIR=\"C:\\Team Libs\\Grid\" /LOG=C:\\setup.log",
       "verysilent dir=[C:\\Team Libs\\Grid] log=[C:\\setup.log]"},
      {"whole options quoted", "\"/DIR=C:\\Team Libs\\Grid\" \"/LOG=C:\\Logs\\a b.log\" /SILENT",
       "silent dir=[C:\\Team Libs\\Grid] log=[C:\\Logs\\a b.log]"},
      {"folder ending in a backslash", "/SILENT /DIR=\"C:\\Team Libs\\\"", "silent dir=[C:\\Team Libs\\]"},
      {"environments in the catalogue's spelling", "/SILENT /IDE=d7,D29,cb6,d37", "silent ide=[D7,D29,CB6,D37]"},
      {"a quoted list with blanks", "/SILENT /IDE=\"D7, D29\"", "silent ide=[D7,D29]"},
      {"products in the given order", "/SILENT /PRODUCTS=3,1", "silent products=[3,1]"},
      {"a product number with a leading zero", "/SILENT /PRODUCTS=02", "silent products=[2]"},
      {"the two boxes unticked", "-SILENT -NoIdeInstall -nohelp", "silent noideinstall nohelp"},
      {"the older release kept", "/VERYSILENT /KeepPrevious", "verysilent keepprevious"},
      {"everything", "/VERYSILENT /DIR=C:\\G /IDE=D7 /PRODUCTS=1 /NOIDEINSTALL /NOHELP /LOG=C:\\l.txt",
       "verysilent dir=[C:\\G] ide=[D7] products=[1] noideinstall nohelp log=[C:\\l.txt]"},
  };
  for (const auto& row : rows) EXPECT_EQ(describe(ParseSetupCommandLine(row.line)), row.expected) << row.what;
}

// The switches administrators add to every installer's line are accepted,
// beside the wizard too, and change nothing; misspelt or given a value, they
// are refused like any other option.
TEST(ParseSetupCommandLine, TheSwitchesAdministratorsAddChangeNothing) {
  struct Row {
    const char* what;
    const char* line;
    const char* expected;  // the line read, or the refusal's message
    // False unless stated, so the accepted rows can leave it out.
    bool refused = false;
  };
  // The dash at the end of /SP- belongs to the name, hence /SP alone is unknown. Repeats are found
  // regardless of case, and the message names the option in capitals however it was typed.
  const Row rows[] = {
      {"/NORESTART: setup never restarts Windows", "/VERYSILENT /NORESTART", "verysilent"},
      {"/SUPPRESSMSGBOXES: the silent modes show none", "/VERYSILENT /SUPPRESSMSGBOXES", "verysilent"},
      {"/SP-: there is no first question to suppress", "/SILENT /SP-", "silent"},
      {"/NOCANCEL", "/SILENT /NOCANCEL", "silent"},
      {"/NOCLOSEAPPLICATIONS: setup closes none anyway", "/VERYSILENT /NOCLOSEAPPLICATIONS", "verysilent"},
      {"/CLOSEAPPLICATIONS: kept, though nothing closes yet", "/VERYSILENT /CLOSEAPPLICATIONS",
       "verysilent closeapplications"},
      {"with the wizard", "/NORESTART /SUPPRESSMSGBOXES /SP- /NOCANCEL /NOCLOSEAPPLICATIONS", "wizard"},
      {"any case, a dash", "-norestart -sp- -VerySilent -suppressMsgBoxes", "verysilent"},
      {"beside the choices", "/VERYSILENT /NORESTART /DIR=C:\\G /SUPPRESSMSGBOXES /LOG=C:\\l.txt /SP-",
       "verysilent dir=[C:\\G] log=[C:\\l.txt]"},
      {"with a value", "/VERYSILENT /NORESTART=1", "/NORESTART takes no value.", true},
      {"twice", "/VERYSILENT /NORESTART /norestart", "/NORESTART is given more than once.", true},
      {"/SP without its dash", "/VERYSILENT /SP", "Unknown option \"/SP\".", true},
  };
  // Either branch checks both fields. A line accepted against expectation fails at refused, and
  // one refused against expectation fails in the handler with the message shown.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    try {
      EXPECT_EQ(describe(ParseSetupCommandLine(row.line)), row.expected);
      EXPECT_FALSE(row.refused) << "accepted";
    } catch (const BadCommandLine& e) {
      EXPECT_TRUE(row.refused) << e.what();
      EXPECT_STREQ(e.what(), row.expected);
    }
  }
}

// A refusal carries three things: the fault, the usage, and the log file if the line names exactly
// one that can be read, so that the caller can still write the fault there.
TEST(ParseSetupCommandLine, RefusesWithTheFaultTheUsageAndTheLogWhenNamed) {
  struct Row {
    const char* what;
    const char* line;
    std::string message;
    // Rows that leave this out expect no log file at all, not merely leave it unchecked.
    std::optional<std::string> log = std::nullopt;
  };
  // The list as the message prints it, in catalogue order. D8 is not in it, which is why the rows
  // below can use it as an unknown environment.
  const std::string known =
      "CB4, CB5, CB6, D4, D5, D6, D7, D9, D10, D11, D12, D14, D15, D16, D17, D18, D19, D20, D21, D22, D23, D24, D25, "
      "D26, D27, D28, D29, D37";
  // The log is found even when it stands behind the fault, as in /IDE=D7,D8 /LOG=l. It is not
  // reported when it is given twice, when its value is empty, or when a quote is left open,
  // although in that row /LOG comes first. Product numbers consist of digits alone, which rules
  // out signs and ranges, and they are compared as numbers, so 1,01 is a repeat.
  const Row rows[] = {
      // The wizard asks for these itself: a choice typed beside it would be
      // silently overridden by the pages.
      {"folder without a silent mode", "/DIR=C:\\G", "/DIR needs /SILENT or /VERYSILENT: the wizard asks for its choices itself."},
      {"log without a silent mode", "/LOG=C:\\l.txt",
       "/LOG needs /SILENT or /VERYSILENT: the wizard asks for its choices itself.", "C:\\l.txt"},
      {"a flag without a silent mode", "/NOHELP",
       "/NOHELP needs /SILENT or /VERYSILENT: the wizard asks for its choices itself."},
      // The wizard always removes the older release: it is why the line exists.
      {"keeping the older release without a silent mode", "/KEEPPREVIOUS",
       "/KEEPPREVIOUS needs /SILENT or /VERYSILENT: the wizard asks for its choices itself."},
      {"both silent modes", "/SILENT /VERYSILENT /LOG=C:\\l.txt", "/SILENT and /VERYSILENT exclude each other.",
       "C:\\l.txt"},
      {"unknown option", "/SILENT /SUPPRESSMESSAGEBOXES /LOG=\"C:\\a b.log\"",
       "Unknown option \"/SUPPRESSMESSAGEBOXES\".", "C:\\a b.log"},
      {"duplicate", "/SILENT /DIR=a /dir=a", "/DIR is given more than once."},
      {"two logs: neither is trusted", "/SILENT /LOG=a.log /LOG=b.log", "/LOG is given more than once."},
      {"missing value", "/SILENT /DIR", "/DIR needs a value: /DIR=..."},
      {"empty value", "/SILENT /LOG=", "/LOG has an empty value."},
      {"unclosed quote", "/SILENT /LOG=C:\\l.txt /DIR=\"C:\\G", "A double quote in the command line is not closed."},
      {"unknown environment", "/SILENT /IDE=D7,D8 /LOG=l",
       "/IDE names \"D8\", which is no environment setup knows: " + known + ".", "l"},
      {"an environment's long name", "/SILENT /IDE=\"Delphi 7\"",
       "/IDE names \"Delphi 7\", which is no environment setup knows: " + known + "."},
      {"environment twice", "/SILENT /IDE=D7,d7", "/IDE names D7 more than once."},
      {"empty environment", "/SILENT /IDE=D7,", "/IDE has an empty item in \"D7,\"."},
      {"product zero", "/SILENT /PRODUCTS=0", "/PRODUCTS: \"0\" is no product number (1, 2, ...)."},
      {"negative product", "/SILENT /PRODUCTS=-1", "/PRODUCTS: \"-1\" is no product number (1, 2, ...)."},
      {"signed product", "/SILENT /PRODUCTS=+1", "/PRODUCTS: \"+1\" is no product number (1, 2, ...)."},
      {"a name for a number", "/SILENT /PRODUCTS=Grid", "/PRODUCTS: \"Grid\" is no product number (1, 2, ...)."},
      {"a range", "/SILENT /PRODUCTS=1-3", "/PRODUCTS: \"1-3\" is no product number (1, 2, ...)."},
      {"too large to be one", "/SILENT /PRODUCTS=99999999999",
       "/PRODUCTS: \"99999999999\" is no product number (1, 2, ...)."},
      {"product twice", "/SILENT /PRODUCTS=1,01", "/PRODUCTS names product 1 more than once."},
      {"empty product", "/SILENT /PRODUCTS=,1", "/PRODUCTS has an empty item in \",1\"."},
  };
  // A line accepted by mistake is recorded with ADD_FAILURE, which does not end the test, so the
  // remaining rows still run.
  for (const auto& row : rows) {
    try {
      ParseSetupCommandLine(row.line);
      ADD_FAILURE() << row.what << ": accepted";
    } catch (const BadCommandLine& e) {
      EXPECT_EQ(e.what(), row.message) << row.what;
      // Compared with the full copy at the top of the file, so a change to the usage has to be
      // made in both places.
      EXPECT_EQ(e.usage(), kUsage) << row.what;
      EXPECT_EQ(e.logFile(), row.log) << row.what;
    }
  }
}

// Looks for single pieces of kSetupUsage. These hold when the words around them change, unlike the
// word-for-word comparison in the refusals, and a failure names the piece that is gone.
TEST(SetupUsage, NamesEveryOptionAndTheExitCodes) {
  const std::string usage = kSetupUsage;
  for (const char* option :
       {"/SILENT", "/VERYSILENT", "/DIR=\"folder\"", "/IDE=D7,D29,...", "/PRODUCTS=1,3", "/NOIDEINSTALL", "/NOHELP",
        "/LOG=\"file\"", "0 installed", "1 setup failed", "2 bad command line", "3 another setup is running",
        "4 no environment to install into", "6 cancelled", "7 lacks the rights it needs", "8 a newer release is installed", "/KEEPPREVIOUS", "/NORESTART",
        "/SUPPRESSMSGBOXES", "/SP-", "/NOCANCEL", "/CLOSEAPPLICATIONS", "/NOCLOSEAPPLICATIONS"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace hx::setup
