// uninstall.exe's command line: the two silent modes, everything else
// refused in a box before anything is touched, and the exit codes.
#include <gtest/gtest.h>

#include "uninstall/command_line.h"
#include "uninstall/uninstall_program.h"
#include "uninstall_test_support.h"
#include "util/bad_command_line.h"

namespace hx::uninstall {
namespace {

using cmdline::Display;
using testing::kHeader;
using testing::Machine;

// The enumerators are cast to int because a script sees only the number the process ends with, so
// renumbering the enum fails here. The usage text spelled out further down lists the same five
// numbers, and the two have to change together. 3010 is the code Windows installers commonly
// return for success with a restart pending.
TEST(UninstallExitCodes, NumbersAsScriptsTestThem) {
  EXPECT_EQ(static_cast<int>(UninstallExitCode::Done), 0);
  EXPECT_EQ(static_cast<int>(UninstallExitCode::LogUnreadable), 1);
  EXPECT_EQ(static_cast<int>(UninstallExitCode::BadCommandLine), 2);
  EXPECT_EQ(static_cast<int>(UninstallExitCode::NotAllUndone), 3);
  EXPECT_EQ(static_cast<int>(UninstallExitCode::RestartNeeded), 3010);
}

// The rows vary the prefix, the case, the quotes and the blanks around an option. An empty or
// blank line means Interactive, and so does a line holding only the options that change nothing.
TEST(ParseUninstallCommandLine, KnowsTheTwoSilentModes) {
  struct Row {
    const char* line;
    Display display;
  };
  const Row rows[] = {
      {"", Display::Interactive},        {"  ", Display::Interactive},     {"/SILENT", Display::Silent},
      {"-silent", Display::Silent},      {"\"/Silent\"", Display::Silent}, {"/VERYSILENT", Display::VerySilent},
      {" -VerySilent ", Display::VerySilent},
      // What administrators add to every uninstall command changes nothing.
      {"/VERYSILENT /NORESTART", Display::VerySilent}, {"-suppressmsgboxes -norestart", Display::Interactive},
      {"/SUPPRESSMSGBOXES /SILENT", Display::Silent},
  };
  for (const auto& row : rows) EXPECT_EQ(ParseUninstallCommandLine(row.line), row.display) << row.line;
}

// One table serves two tests: the parser has to throw exactly this message, and the program has to
// show it in its box with the usage below.
struct Refused {
  const char* line;
  const char* message;
};
const Refused kRefused[] = {
    {"/SILENT /VERYSILENT", "/SILENT and /VERYSILENT exclude each other."},
    {"/VERYSILENT /VERYSILENT", "/VERYSILENT is given more than once."},
    {"/VERYSILNT", "Unknown option \"/VERYSILNT\"."},
    // Setup's options mean nothing here.
    {"/VERYSILENT /LOG=C:\\u.log", "Unknown option \"/LOG\"."},
    {"/SILENT=yes", "/SILENT takes no value."},
    {"/VERYSILENT /NORESTART=1", "/NORESTART takes no value."},
    // Setup's own: an uninstaller has no first question, nothing to close.
    {"/VERYSILENT /SP-", "Unknown option \"/SP-\"."},
    {"C:\\Dest\\uninstall.log", "Unexpected argument \"C:\\Dest\\uninstall.log\": options start with / or -."},
    {"/SILENT \"", "A double quote in the command line is not closed."},
};

TEST(ParseUninstallCommandLine, RefusesAnythingElse) {
  for (const auto& row : kRefused) {
    // Caught by hand because both the message and the usage carried by the exception are compared.
    // ADD_FAILURE does not end the test, so a line wrongly accepted still lets the later rows run.
    try {
      ParseUninstallCommandLine(row.line);
      ADD_FAILURE() << row.line << ": accepted";
    } catch (const BadCommandLine& e) {
      // Both sides are C strings: EXPECT_EQ would compare their addresses, not their characters.
      EXPECT_STREQ(e.what(), row.message) << row.line;
      EXPECT_EQ(e.usage(), kUninstallUsage) << row.line;
    }
  }
}

TEST(RunUninstallProgram, ABadCommandLineIsShownWithTheUsageAndTouchesNothing) {
  for (const auto& row : kRefused) {
    Machine machine;
    machine.fake.files.addFile("C:\\Dest\\a.dll");
    machine.writeLog(kHeader + "F\tC:\\Dest\\a.dll\r\n");
    // Taken once the file and the log are in place, so a deleted file or a newly written batch
    // file would show up as a difference at the end of the row.
    const auto before = machine.fake.files.allPaths();
    bool ran = false;
    const auto code = RunUninstallProgram(machine.platform(), row.line, [&](Display) {
      ran = true;
      // Differs from the code expected below, so BadCommandLine cannot have come from this
      // callback.
      return UninstallExitCode::Done;
    });
    EXPECT_EQ(code, UninstallExitCode::BadCommandLine) << row.line;
    EXPECT_FALSE(ran) << row.line;
    const auto& shown = machine.fake.boxes.shown;
    // Has to be an ASSERT, since shown[0] is read next and would not exist if no box had been
    // shown.
    ASSERT_EQ(shown.size(), 1u) << row.line;
    EXPECT_EQ(shown[0].kind, platform::BoxKind::Error) << row.line;
    EXPECT_EQ(shown[0].buttons, platform::Buttons::Ok) << row.line;
    // The usage is written out here instead of taken from kUninstallUsage, so any change to its
    // wording has to be made here as well.
    EXPECT_EQ(shown[0].text, std::string(row.message) + "\r\n\r\n" +
                                 "Usage: uninstall.exe [/SILENT | /VERYSILENT]\r\n"
                                 "  /SILENT      the progress window only, no question asked\r\n"
                                 "  /VERYSILENT  nothing shown at all\r\n"
                                 "  /NORESTART, /SUPPRESSMSGBOXES  accepted; they change nothing (the uninstaller "
                                 "never restarts Windows)\r\n"
                                 "  /PERUSER     alone: the step Windows runs at each user's logon for a product "
                                 "deployed to every user\r\n"
                                 "Options start with / or -, in any case.\r\n"
                                 "Exit codes: 0 uninstalled, 1 uninstall.log could not be read, 2 bad command line, "
                                 "3 some changes could not be undone, 3010 a restart finishes the uninstallation.")
        << row.line;
    EXPECT_EQ(machine.fake.files.allPaths(), before) << row.line;
  }
}

TEST(RunUninstallProgram, AGoodCommandLineRunsTheWindowInItsDisplayAndEndsWithItsCode) {
  const struct {
    const char* line;
    Display display;
    UninstallExitCode code;
  } rows[] = {
      {"", Display::Interactive, UninstallExitCode::Done},
      {"/SILENT", Display::Silent, UninstallExitCode::LogUnreadable},
      {"/verysilent", Display::VerySilent, UninstallExitCode::Done},
  };
  for (const auto& row : rows) {
    Machine machine;
    // Collects every call, so a window run twice fails just as one run in the wrong display does:
    // {Silent, Silent} is not {Silent}.
    std::vector<Display> runs;
    const auto code = RunUninstallProgram(machine.platform(), row.line, [&](Display display) {
      runs.push_back(display);
      return row.code;
    });
    EXPECT_EQ(code, row.code) << row.line;
    EXPECT_EQ(runs, std::vector<Display>{row.display}) << row.line;
    EXPECT_TRUE(machine.fake.boxes.shown.empty()) << row.line;
  }
}

}  // namespace
}  // namespace hx::uninstall

namespace hx::uninstall {
namespace {

using cmdline::Display;
using testing::Machine;

// Active Setup starts the step with /PERUSER alone; with anything else the
// line is the uninstaller's, and /PERUSER there is an unknown option.
TEST(RunUninstallProgram, PerUserAloneRunsTheStepWithoutAWindowOrABox) {
  // The refused rows show that the match is exact: a second option, a longer name or a missing
  // prefix each keeps the step from running.
  const struct {
    const char* line;
    bool step;
  } rows[] = {
      {"/PERUSER", true},   {"-peruser", true},     {" \"/PerUser\" ", true},
      {"/PERUSER /VERYSILENT", false}, {"/PERUSERS", false}, {"PERUSER", false},
  };
  for (const auto& row : rows) {
    Machine machine;
    bool window = false, step = false;
    const auto code = RunUninstallProgram(
        machine.platform(), row.line,
        [&](Display) {
          window = true;
          return UninstallExitCode::Done;
        },
        [&] {
          step = true;
          // The two callbacks return different codes, so the result also tells which of them it
          // came from.
          return UninstallExitCode::NotAllUndone;
        });
    EXPECT_EQ(IsPerUserStep(row.line), row.step) << row.line;
    EXPECT_EQ(step, row.step) << row.line;
    // Holds for every row: the step replaces the window, and the other lines are refused before a
    // window could open.
    EXPECT_FALSE(window) << row.line;
    EXPECT_EQ(code, row.step ? UninstallExitCode::NotAllUndone : UninstallExitCode::BadCommandLine) << row.line;
    // A refused line such as "/PERUSER /VERYSILENT" still shows its one error box, although it
    // asks for silence.
    EXPECT_EQ(machine.fake.boxes.shown.size(), row.step ? 0u : 1u) << row.line;
  }
}

}  // namespace
}  // namespace hx::uninstall
