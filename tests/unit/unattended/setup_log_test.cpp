// The log that stands in for the boxes of a silent run, and where a refused
// command line is told.
#include <gtest/gtest.h>

#include "fakes.h"
#include "setup/exit_code.h"
#include "unattended/setup_log.h"

namespace hx::unattended {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;

constexpr const char* kLog = "C:\\setup.log";

TEST(LogBoxes, EveryTextButAQuestionIsOneLineOfTheLogAndNothingIsShown) {
  fakes::FakePlatform machine;
  // This line is absent from the contents expected below: opening the log starts it afresh instead
  // of appending.
  machine.files.addFile(kLog, "an earlier run\r\n");
  SetupLog log(machine.files, kLog);
  LogBoxes boxes(log);
  EXPECT_EQ(boxes.show(BoxKind::Warning, "Setup was unable\r\nto find IDE", Buttons::Ok), Answer::Ok);
  // The question is answered Yes and leaves no line, which is why six boxes give five lines.
  EXPECT_EQ(boxes.show(BoxKind::Confirmation, "The directory does not exists.", Buttons::YesCancel), Answer::Yes);
  EXPECT_EQ(boxes.show(BoxKind::Error, "Setup aborted.\r\nError:\r\nFile C:\\x does not exist.", Buttons::Ok),
            Answer::Ok);
  // A space before a line break does not become two, and the break at the end leaves nothing
  // behind: the line reads "Cannot start. Another setup is running."
  EXPECT_EQ(boxes.show(BoxKind::Error, "Cannot start. \r\nAnother setup is running. \r\n", Buttons::Ok), Answer::Ok);
  EXPECT_EQ(boxes.show(BoxKind::Information, "Restart the IDE.", Buttons::Ok), Answer::Ok);
  // Nobody can close a program and try again.
  EXPECT_EQ(boxes.show(BoxKind::Warning, "Programs hold files:\r\n\r\nbds", Buttons::RetryCancel), Answer::Cancel);
  EXPECT_EQ(machine.files.contents(kLog),
            "Setup was unable to find IDE\r\n"
            "Setup aborted. Error: File C:\\x does not exist.\r\n"
            "Cannot start. Another setup is running.\r\n"
            "Restart the IDE.\r\n"
            "Programs hold files: bds\r\n");
  EXPECT_TRUE(machine.boxes.shown.empty());
}

// /LOG names a link another user left (to a file of the system's, say): the
// elevated setup writes a file of its own in its place, never through it.
TEST(LogBoxes, ALinkUnderTheLogsNameIsReplacedNeverWrittenThrough) {
  fakes::FakePlatform machine;
  machine.files.addFileLink(kLog);
  SetupLog log(machine.files, kLog);
  EXPECT_FALSE(machine.files.isLink(kLog));
  // The constructor has already replaced the first link. Removing its file and planting another
  // link shows that Line replaces one too.
  machine.files.deleteFile(kLog);
  machine.files.addFileLink(kLog);  // put back while setup runs
  log.Line("0%");
  EXPECT_FALSE(machine.files.isLink(kLog));
  EXPECT_EQ(machine.files.contents(kLog), "0%\r\n");
}

TEST(LogBoxes, WithoutALogFileTheTextsAreDropped) {
  fakes::FakePlatform machine;
  SetupLog log(machine.files, std::nullopt);
  LogBoxes boxes(log);
  boxes.show(BoxKind::Error, "Setup aborted.", Buttons::Ok);
  EXPECT_TRUE(machine.boxes.shown.empty());
  // Compared with an untouched machine, so a log file created under any name would show.
  EXPECT_EQ(machine.files.allPaths(), fakes::FakePlatform().files.allPaths());
}

// The window is passed every value, the log only a changed one: 0, 40, 40, 100 gives three lines.
// The window sees five numbers for the loop's four, since a 0 already comes with ShowProgress; the
// loop's own 0 therefore adds no second "0%".
TEST(LoggedProgress, EachPercentageOnceBesideTheWindow) {
  fakes::FakePlatform machine;
  SetupLog log(machine.files, kLog);
  struct Shown : install::ProgressView {
    void ShowProgress() override { events += "show "; }
    void CloseProgress() override { events += "close"; }
    void SetProgress(int p) override { events += std::to_string(p) + " "; }
    std::string events;
  } window;
  LoggedProgress progress(log, &window);
  progress.ShowProgress();
  for (int p : {0, 40, 40, 100}) progress.SetProgress(p);
  progress.CloseProgress();
  EXPECT_EQ(machine.files.contents(kLog), "0%\r\n40%\r\n100%\r\n");
  EXPECT_EQ(window.events, "show 0 0 40 40 100 close");
}

// The first block compares with the enumerator and the second with a plain 2, which together fix
// the enumerator's value.
TEST(ReportBadCommandLine, TheUsageGoesToTheLogTheLineNamesElseIntoABox) {
  const BadCommandLine refusal("/FOO is no option.", "Usage: setup.exe");
  {
    fakes::FakePlatform machine;
    EXPECT_EQ(ReportBadCommandLine(machine.platform, refusal), static_cast<int>(setup::SetupExitCode::BadCommandLine));
    ASSERT_EQ(machine.boxes.shown.size(), 1u);
    EXPECT_EQ(machine.boxes.shown[0].text, "/FOO is no option.\r\n\r\nUsage: setup.exe");
  }
  {
    fakes::FakePlatform machine;
    // A copy, so that the shared refusal keeps naming no log file.
    BadCommandLine logged = refusal;
    logged.setLogFile(std::string(kLog));
    EXPECT_EQ(ReportBadCommandLine(machine.platform, logged), 2);
    EXPECT_TRUE(machine.boxes.shown.empty());
    // Unlike the text of a box, the usage keeps its line breaks in the log and gains one at the
    // end.
    EXPECT_EQ(machine.files.contents(kLog), "/FOO is no option.\r\n\r\nUsage: setup.exe\r\n");
  }
}

}  // namespace
}  // namespace hx::unattended
