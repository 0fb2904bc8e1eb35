// The uninstaller's window logic without a window: loading and confirming,
// the timed run with its ticks, and the rules for closing.
#include <gtest/gtest.h>

#include "recording_view.h"
#include "uninstall/uninstaller.h"

namespace hx::uninstall {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;
using testing::kHeader;
using testing::kLogPath;
using testing::Machine;
using testing::Window;

// ProcessCaption's result begins and ends with a blank, and the comparison is exact, so trimming
// either end breaks it.
TEST(UninstallerTexts, CaptionsAndItemsReadAsTheUserSeesThem) {
  EXPECT_EQ(WindowCaption("https://www.halvex.example"),
            "Uninstall Halvex Software products. https://www.halvex.example");
  EXPECT_EQ(ProcessCaption("MyLib 2.0"), " Uninstall Process of MyLib 2.0: ");
  EXPECT_EQ(ConfirmationText("MyLib 2.0 (Installation Date: d)"),
            "This program will uninstall MyLib 2.0 (Installation Date: d) completely. Are you sure?");
  // A quotation mark inside the path is doubled because the path itself stands in quotation marks:
  // a"b becomes a""b. The loader's message, here just M, follows on a line of its own after
  // "Error: ".
  EXPECT_EQ(LoadErrorText("C:\\a\"b\\uninstall.log", "M"),
            "Error - uininstall log file not exists or incorrect. FileName: \"C:\\a\"\"b\\uninstall.log\".\r\n"
            "Error: \r\nM");
  // The step constants index this array, and the same numbers come back as the "tick" events in
  // the tests below: usHelpFiles is 0 and usRegistryKeys is 4.
  EXPECT_STREQ(kStepItems[usHelpFiles], "Unregister help files");
  EXPECT_STREQ(kStepItems[usFiles], "Delete files");
  EXPECT_STREQ(kStepItems[usFolders], "Delete folders");
  EXPECT_STREQ(kStepItems[usRegistryValues], "Restore registry settings");
  EXPECT_STREQ(kStepItems[usRegistryKeys], "Delete registry keys");
}

TEST(FormCreate, ALogThatCannotBeLoadedIsShownAndTheProgramEnds) {
  struct Row {
    const char* what;
    bool writeLog;
    std::string bytes;
    std::string message;
  };
  // Two stages of loading fail here: opening the file, and parsing a header that ends after the
  // product name, so that the version is missing. Both have to reach the user through the same
  // error box, differing only in the last line.
  const Row rows[] = {
      {"no log beside the program", false, "",
       "Cannot open file \"C:\\Dest\\uninstall.log\". The system cannot find the file specified."},
      {"invalid header", true, ";\tMyLib\r\n", "Error - invalid uninstall log file: \r\nError parsing product version"},
  };
  for (const auto& row : rows) {
    Window window;
    // Gives the checks at the end something to lose: the file must still be there after the failed
    // load.
    window.machine.fake.files.addFile("C:\\Dest\\a.dll");
    if (row.writeLog) window.machine.writeLog(row.bytes);
    EXPECT_FALSE(window.uninstaller.FormCreate()) << row.what;
    EXPECT_EQ(window.uninstaller.LogPath(), kLogPath) << row.what;
    const auto& shown = window.machine.fake.boxes.shown;
    // ASSERT rather than EXPECT, since shown[0] is read next and an empty list must stop the test
    // here.
    ASSERT_EQ(shown.size(), 1u) << row.what << ": no confirmation follows";
    EXPECT_EQ(shown[0].kind, BoxKind::Error) << row.what;
    EXPECT_EQ(shown[0].buttons, Buttons::Ok) << row.what;
    EXPECT_EQ(shown[0].text, "Error - uininstall log file not exists or incorrect. FileName: \"C:\\Dest\\uninstall.log\"."
                             "\r\nError: \r\n" + row.message)
        << row.what;
    EXPECT_EQ(window.view.events, (std::vector<std::string>{"timer off", "close", "end"})) << row.what;
    // The close request is refused like every close before Finish; the
    // application's end request ends the program.
    EXPECT_FALSE(window.uninstaller.FormClose()) << row.what;
    EXPECT_TRUE(window.machine.fake.shell.calls.empty()) << row.what;
    EXPECT_TRUE(window.machine.fake.files.fileExists("C:\\Dest\\a.dll")) << row.what;
  }
}

TEST(FormCreate, AnAnswerOtherThanYesEndsWithoutChanges) {
  // Cancel is not among the two buttons offered, yet it has to count as a refusal just like No.
  for (Answer answer : {Answer::No, Answer::Cancel}) {
    Window window;
    auto& files = window.machine.fake.files;
    files.addFile("C:\\Dest\\a.dll");
    window.machine.writeLog(kHeader + "D\tC:\\Dest\r\nF\tC:\\Dest\\a.dll\r\n");
    // The tests that expect the run to go ahead queue no answer and still get past the
    // confirmation, so a refusal has to be queued explicitly.
    window.machine.fake.boxes.answers.push_back(answer);
    // Taken after the log is written, so the log belongs to the expected state and a batch file
    // would show up as an extra path.
    const auto before = files.allPaths();

    EXPECT_FALSE(window.uninstaller.FormCreate());

    const auto& shown = window.machine.fake.boxes.shown;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, BoxKind::Confirmation);
    EXPECT_EQ(shown[0].buttons, Buttons::YesNo);
    EXPECT_EQ(shown[0].text,
              "This program will uninstall MyLib 2.0 (Installation Date: 12.12.2026 21:23:07) completely. Are you "
              "sure?");
    EXPECT_EQ(window.view.events, (std::vector<std::string>{"timer off", "close", "end"}));
    EXPECT_FALSE(window.uninstaller.FormClose());
    EXPECT_EQ(files.allPaths(), before) << "nothing undone, no batch file";
    EXPECT_TRUE(window.machine.fake.shell.calls.empty());
  }
}

TEST(FormCreate, YesPreparesTheWindowForTheTimedRun) {
  Window window;
  window.machine.fake.files.addFile("C:\\Dest\\a.dll");
  window.machine.writeLog(kHeader + "F\tC:\\Dest\\a.dll\r\n");
  EXPECT_TRUE(window.uninstaller.FormCreate());
  // The square brackets are the recording view's, not the caption's; they make the blanks at both
  // ends visible. No gauge or tick may appear yet, because FormCreate only prepares the run.
  EXPECT_EQ(window.view.events, (std::vector<std::string>{"timer off", "caption [ Uninstall Process of MyLib 2.0: ]",
                                                          "timer on", "size 420x170", "finish off"}));
  EXPECT_TRUE(window.machine.fake.files.fileExists("C:\\Dest\\a.dll")) << "the run waits for the timer";
}

TEST(Timer1Timer, RunsTheStepsOnceWithTicksThenEnablesFinish) {
  Window window;
  auto& files = window.machine.fake.files;
  files.addFile("C:\\Dest\\a.dll");
  files.addFile("C:\\Dest\\b.dll");
  files.faults.failAlways("deleteFile", "b.dll");  // a step with failing entries still gets its tick
  window.machine.writeLog(kHeader + "D\tC:\\Dest\r\nF\tC:\\Dest\\a.dll\r\nF\tC:\\Dest\\b.dll\r\n");
  ASSERT_TRUE(window.uninstaller.FormCreate());
  // Drops what FormCreate reported, so the list below starts with the run's own "timer off".
  window.view.events.clear();
  const int pumpsBefore = window.machine.fake.system.messagePumps;

  window.uninstaller.Timer1Timer();

  // The timer goes off before anything else: the run pumps messages, and a timer still on could
  // fire again in the middle of it. Two F entries move the gauge over 0, 50 and 100, and a second
  // 100 closes the step; the other steps report just 100 twice. Each 100 ticks its item, so
  // ticking an item twice has to be harmless.
  EXPECT_EQ(window.view.events, (std::vector<std::string>{
                                    "timer off",
                                    "gauge 100", "tick 0", "gauge 100", "tick 0",
                                    "gauge 0", "gauge 50", "gauge 100", "tick 1", "gauge 100", "tick 1",
                                    "gauge 100", "tick 2", "gauge 100", "tick 2",
                                    "gauge 100", "tick 3", "gauge 100", "tick 3",
                                    "gauge 100", "tick 4", "gauge 100", "tick 4",
                                    // b.dll goes at the next restart
                                    "caption [ Restart Windows to finish the uninstallation ]",
                                    "finish on", "gauge 100",
                                }));
  // Twelve reports come from the steps, 2 + 4 + 2 + 2 + 2, and one more pump follows the final
  // gauge, which makes 13. The counter runs on from FormCreate, hence the difference.
  EXPECT_EQ(window.machine.fake.system.messagePumps - pumpsBefore, 13) << "after every report and once at the end";
  // The failing b.dll must not keep the other file of the step from being deleted.
  EXPECT_FALSE(files.fileExists("C:\\Dest\\a.dll"));
  EXPECT_TRUE(files.fileExists("C:\\Dest\\uninstall.bat"));
}

TEST(Timer1Timer, AnErrorDuringTheRunStillEnablesFinish) {
  Window window;
  window.machine.writeLog(kHeader + "F\tC:\\Dest\\a.dll\r\n");
  ASSERT_TRUE(window.uninstaller.FormCreate());
  window.view.events.clear();
  bool thrown = false;
  // Throws at the first report only. The flag is set before the throw, so the closing "gauge 100",
  // which comes after the error, gets through.
  window.view.onGauge = [&] {
    if (thrown) return;
    thrown = true;
    throw std::runtime_error("painting failed");
  };
  EXPECT_NO_THROW(window.uninstaller.Timer1Timer());
  // The view notes the gauge before it calls the hook, so the first "gauge 100" is listed although
  // it threw. Its "tick 0" and the remaining steps are missing, but Finish is enabled: without it
  // FormClose would go on refusing and the user could not leave the window.
  EXPECT_EQ(window.view.events, (std::vector<std::string>{"timer off", "gauge 100", "finish on", "gauge 100"}));
}

TEST(UninstallProgress, TicksTheStepOnlyAtExactly100) {
  struct Row {
    int percent;
    int step;
    std::vector<std::string> events;
  };
  // 99 is the last value that must not tick. Steps 5 and -1 lie just outside the items 0 to 4: the
  // gauge still moves, but no item may be touched.
  const Row rows[] = {
      {0, usFiles, {"gauge 0"}},
      {99, usFolders, {"gauge 99"}},
      {100, usHelpFiles, {"gauge 100", "tick 0"}},
      {100, usRegistryKeys, {"gauge 100", "tick 4"}},
      {100, 5, {"gauge 100"}},
      {100, -1, {"gauge 100"}},
  };
  for (const auto& row : rows) {
    Window window;
    // Row keeps the step as an int because two of the values are no enumerators; the cast passes
    // them on as they are.
    window.uninstaller.UninstallProgress(row.percent, static_cast<TUninstallStep>(row.step));
    EXPECT_EQ(window.view.events, row.events) << row.percent << " for step " << row.step;
    // One pump per call, with or without a tick, keeps the window responsive throughout the run.
    EXPECT_EQ(window.machine.fake.system.messagePumps, 1) << row.percent << " for step " << row.step;
  }
}

TEST(FormClose, IsRefusedUntilFinishIsPressed) {
  Window window;
  window.machine.writeLog(kHeader + "D\tC:\\Dest\r\nF\tC:\\Dest\\a.dll\r\nF\tC:\\Dest\\b.dll\r\n");
  ASSERT_TRUE(window.uninstaller.FormCreate());
  EXPECT_FALSE(window.uninstaller.FormClose()) << "waiting for the timer";

  std::vector<bool> closedDuringRun;
  // Stands for a user who tries to close the window while the run is pumping messages: each gauge
  // report asks FormClose once.
  window.view.onGauge = [&] { closedDuringRun.push_back(window.uninstaller.FormClose()); };
  window.uninstaller.Timer1Timer();
  window.view.onGauge = nullptr;
  // Without this check the next one would pass even if the hook had never run, since two empty
  // vectors are equal.
  EXPECT_FALSE(closedDuringRun.empty());
  EXPECT_EQ(closedDuringRun, std::vector<bool>(closedDuringRun.size(), false)) << "running";
  EXPECT_FALSE(window.uninstaller.FormClose()) << "done, Finish not pressed";
  // Starting the batch file is part of an accepted close, so none of the refused ones may have
  // reached the shell.
  EXPECT_TRUE(window.machine.fake.shell.calls.empty());
}

TEST(FormClose, AfterFinishStartsTheBatchFileHiddenWithTheWindowAsOwner) {
  Window window;
  window.machine.writeLog(kHeader + "D\tC:\\Dest\r\nF\tC:\\Dest\\a.dll\r\n");
  ASSERT_TRUE(window.uninstaller.FormCreate());
  window.uninstaller.Timer1Timer();
  window.view.events.clear();

  // The click only notes that Finish was pressed and asks the view to close. The recording view
  // merely lists that request, so the test calls FormClose itself, as a real window would in
  // answer to it.
  window.uninstaller.bnFinishClick();
  EXPECT_TRUE(window.uninstaller.FinishClicked());
  EXPECT_EQ(window.view.events, std::vector<std::string>{"close"});
  EXPECT_TRUE(window.uninstaller.FormClose());

  const auto& calls = window.machine.fake.shell.calls;
  ASSERT_EQ(calls.size(), 1u);
  // The system's interpreter by full path, the batch file relative to its
  // own folder: the command line the interpreter is given never holds the
  // folder's name.
  EXPECT_EQ(calls[0].file, "C:\\WINDOWS\\system32\\cmd.exe");
  // /D keeps cmd.exe from running AutoRun commands set in the registry, and /C ends it once the
  // batch file is done.
  EXPECT_EQ(calls[0].parameters, "/D /C .\\uninstall.bat");
  // The folder is expected in upper case and with a trailing backslash, although the log spells it
  // C:\Dest.
  EXPECT_EQ(calls[0].folder, "C:\\DEST\\");
  EXPECT_EQ(calls[0].show, platform::ShowWindow::Hidden);
  EXPECT_EQ(calls[0].owner, 0x4711u);
}

// A batch file that could not be written is not started: what lies in the
// folder under its name may be anyone's.
TEST(UninstallerWindow, FinishStartsNoBatchFileThatCouldNotBeWritten) {
  Window window;
  // With a file already at the name, looking whether uninstall.bat exists is not enough to decide
  // on the start; what counts is whether this run wrote it.
  window.machine.fake.files.addFile("C:\\Dest\\uninstall.bat", "someone else's");
  // Armed before FormCreate and left on, so the run meets the failure when it tries to write its
  // batch file.
  window.machine.fake.files.faults.failAlways("open", "uninstall.bat");
  window.machine.writeLog(kHeader + "D\tC:\\Dest\r\nF\tC:\\Dest\\a.dll\r\n");
  ASSERT_TRUE(window.uninstaller.FormCreate());
  window.uninstaller.Timer1Timer();
  window.uninstaller.bnFinishClick();
  // The failed batch file must not trap the user: the close is accepted, only the start is left
  // out.
  EXPECT_TRUE(window.uninstaller.FormClose());
  EXPECT_TRUE(window.machine.fake.shell.calls.empty());
  EXPECT_EQ(window.machine.fake.files.contents("C:\\Dest\\uninstall.bat"), "someone else's");
}

}  // namespace
}  // namespace hx::uninstall
