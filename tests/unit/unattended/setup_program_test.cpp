// setup.exe from its command line to its end: the silent modes never show a
// box, whatever stops them, and always leave a log, in the temporary folder
// when the line names none.
#include <gtest/gtest.h>

#include <stdexcept>

#include "fakes.h"
#include "install_machine.h"
#include "unattended/setup_program.h"

namespace hx::unattended::testing {
namespace {

// Depends on the constructor of Program: the folder is the one it adds, and the name before
// "setup.log" is the product's, taken from the setup folder it builds.
constexpr const char* kTempLog = "C:\\TEMP\\Halvex Grid setup.log";

// Runs the real RunSetupProgram over a fake machine with two small front ends in place of the real
// ones. What is tested is therefore the choice of front end, the log and the handling of errors,
// not an installation.
struct Program {
  Program() {
    install::testing::PrepareFourEnvironments(machine);
    install::testing::BuildSingleProductFolder(machine);
    machine.files.addFolder("C:\\TEMP");
  }
  int Run(const std::string& arguments) {
    SetupFrontEnds frontEnds;
    frontEnds.wizard = [&](setup::TraceFile&) {
      wizardRan = true;
      return 0;
    };
    frontEnds.unattended = [&](setup::TraceFile&, const setup::SetupCommandLine&, SetupLog& log) {
      LogBoxes boxes(log);
      boxes.show(platform::BoxKind::Warning, "A warning\r\nof two lines.", platform::Buttons::Ok);
      // Comes after the warning, so that a failing run must keep what was logged before the
      // exception and add the exception's text behind it.
      if (fails) fails();
      return setup::SetupExitCode::Installed;
    };
    return RunSetupProgram(machine.platform, arguments, frontEnds);
  }
  // A missing file reads as empty text, so a log that was not written shows up as a plain mismatch
  // in the comparison.
  std::string Contents(const std::string& file) { return machine.files.fileExists(file) ? machine.files.contents(file) : ""; }

  fakes::FakePlatform machine;
  // Empty unless a test sets it; Run then finishes with Installed.
  std::function<void()> fails;
  bool wizardRan = false;
};

TEST(SilentModes, NeverShowABoxAndLogToTheTemporaryFolderWithoutLog) {
  // The option is quoted just as it was typed: "-foo" keeps its dash and "/FOO" its slash.
  const auto refusal = [](const char* option) {
    return "Unknown option \"" + std::string(option) + "\".\r\n\r\n" + setup::kSetupUsage + "\r\n";
  };
  const struct {
    const char* behaviour;
    const char* arguments;
    bool unexpectedError;
    int code;
    const char* logFile;
    std::string log;
  } rows[] = {
      {"a silent run without /LOG", "/VERYSILENT", false, 0, kTempLog, "A warning of two lines.\r\n"},
      {"a silent run with /LOG", "/SILENT /LOG=C:\\setup.log", false, 0, "C:\\setup.log",
       "A warning of two lines.\r\n"},
      {"a bad line asking for /VERYSILENT", "/VERYSILENT /FOO", false, 2, kTempLog, refusal("/FOO")},
      {"a bad line asking for /SILENT, the option before it", "-foo -silent", false, 2, kTempLog, refusal("-foo")},
      {"a bad line with its /LOG", "/VERYSILENT /FOO /LOG=C:\\setup.log", false, 2, "C:\\setup.log", refusal("/FOO")},
      {"a failure nobody foresaw", "/VERYSILENT", true, 1, kTempLog,
       "A warning of two lines.\r\nThe unforeseen.\r\n"},
  };
  // Each row checks four things at once: the code, no box, no wizard, and the whole text of the
  // log. The bad lines matter most here, because the silent switch has to be honoured although the
  // line as a whole is refused, even when the unknown option stands before it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.behaviour);
    Program program;
    if (row.unexpectedError) program.fails = [] { throw std::logic_error("The unforeseen."); };
    EXPECT_EQ(program.Run(row.arguments), row.code);
    EXPECT_TRUE(program.machine.boxes.shown.empty());
    EXPECT_FALSE(program.wizardRan);
    EXPECT_EQ(program.Contents(row.logFile), row.log);
  }
}

// The counterpart of the silent rows: with no silent switch the same refusal goes into one box,
// without the closing line break of the log, and no log appears in the temporary folder.
TEST(SilentModes, ABadLineWithoutThemIsShownInABox) {
  Program program;
  EXPECT_EQ(program.Run("/FOO"), 2);
  ASSERT_EQ(program.machine.boxes.shown.size(), 1u);
  EXPECT_EQ(program.machine.boxes.shown[0].text, "Unknown option \"/FOO\".\r\n\r\n" + std::string(setup::kSetupUsage));
  EXPECT_FALSE(program.machine.files.fileExists(kTempLog));
}

// The product's name is the log's: one that a file cannot bear, or none at
// all, still gives a log in the temporary folder.
TEST(DefaultLogFile, NamedAfterTheProductInTheTemporaryFolder) {
  // Characters that a file name cannot hold each become an underscore, so "Grid: 2/3" turns into
  // "Grid_ 2_3". Without a ProductName line a fixed name takes its place.
  const struct {
    const char* productLine;
    const char* file;
  } rows[] = {
      {"ProductName=Halvex Grid", "C:\\TEMP\\Halvex Grid setup.log"},
      {"ProductName=Grid: 2/3", "C:\\TEMP\\Grid_ 2_3 setup.log"},
      {"", "C:\\TEMP\\Halvex Software setup.log"},
  };
  for (const auto& row : rows) {
    fakes::FakePlatform machine;
    machine.files.addFile("C:\\Setup\\setup.ini", std::string("[Main]\r\n") + row.productLine + "\r\n");
    EXPECT_EQ(DefaultLogFile(machine.platform), row.file);
  }
  fakes::FakePlatform machine;
  // With no temporary folder there is nowhere to put a default log. The result is then empty and
  // no exception leaves the function.
  machine.system.faults.failAlways("tempFolder");
  EXPECT_EQ(DefaultLogFile(machine.platform), std::nullopt);
}

}  // namespace
}  // namespace hx::unattended::testing
