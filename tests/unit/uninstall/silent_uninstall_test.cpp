// The uninstaller started with /SILENT or /VERYSILENT: no question and no
// box, the same log-driven steps as after the user's Yes, the same batch file,
// and an exit code that tells the script what happened.
#include <gtest/gtest.h>

#include "recording_view.h"
#include "uninstall/uninstaller.h"

namespace hx::uninstall {
namespace {

using cmdline::Display;
using testing::kHeader;
using testing::Window;

const std::string kLog = kHeader +
                         "D\tC:\\Dest\r\n"
                         "D\tC:\\Dest\\Lib\r\n"
                         "F\tC:\\Dest\\Lib\\a.dcu\r\n"
                         "F\tC:\\Dest\\b.dll\r\n"
                         "2\tSoftware\\MyLib\r\n"
                         "U\tSoftware\\Borland\\Delphi\\7.0\\Library\tSearch Path\t$(DELPHI)\\Lib\r\n";

void layOut(Window& window) {
  auto& files = window.machine.fake.files;
  files.addFile("C:\\Dest\\Lib\\a.dcu");
  files.addFile("C:\\Dest\\b.dll");
  files.addFile("C:\\Dest\\uninstall.exe");
  auto& registry = window.machine.fake.registry;
  registry.openKey(platform::RootKey::CurrentUser, "Software\\MyLib", true);
  registry.writeString(platform::RootKey::CurrentUser, "Software\\MyLib", "InstallDir", "C:\\Dest");
  registry.openKey(platform::RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0\\Library", true);
  registry.writeString(platform::RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0\\Library", "Search Path",
                       "C:\\Dest\\Lib;$(DELPHI)\\Lib");
  window.machine.writeLog(kLog);
}

// What a run leaves: the machine, the window's events, and the batch file started.
struct Outcome {
  std::vector<std::string> files, registry, events;
  std::size_t shellCalls = 0;
};

Outcome runToTheEnd(Window& window) {
  Outcome o;
  EXPECT_TRUE(window.uninstaller.FormCreate());
  window.uninstaller.Timer1Timer();
  if (!window.uninstaller.FinishClicked()) window.uninstaller.bnFinishClick();  // the user, when there is one
  EXPECT_TRUE(window.uninstaller.FormClose());
  o.files = window.machine.fake.files.allPaths();
  o.registry = window.machine.fake.registry.dump();
  o.events = window.view.events;
  o.shellCalls = window.machine.fake.shell.calls.size();
  return o;
}

TEST(SilentUninstall, AsksNothingAndShowsTheWindowOnlyWhenSilent) {
  for (Display display : {Display::Silent, Display::VerySilent}) {
    Window window(display);
    layOut(window);
    ASSERT_TRUE(window.uninstaller.FormCreate());
    EXPECT_TRUE(window.machine.fake.boxes.shown.empty()) << "no confirmation";
    EXPECT_EQ(window.uninstaller.ShowsWindow(), display == Display::Silent);
    EXPECT_EQ(window.view.events, (std::vector<std::string>{"timer off", "caption [ Uninstall Process of MyLib 2.0: ]",
                                                            "timer on", "size 420x170", "finish off"}));
    EXPECT_TRUE(window.machine.fake.files.fileExists("C:\\Dest\\b.dll")) << "the run waits for the timer";
  }
  EXPECT_TRUE(Window(Display::Interactive).uninstaller.ShowsWindow());
}

TEST(SilentUninstall, TakesTheStepsTheUsersYesTakesThenFinishesByItself) {
  Window interactive;
  layOut(interactive);
  const Outcome asked = runToTheEnd(interactive);
  ASSERT_EQ(interactive.machine.fake.boxes.shown.size(), 1u);
  ASSERT_EQ(asked.shellCalls, 1u);
  EXPECT_FALSE(interactive.machine.fake.files.fileExists("C:\\Dest\\b.dll")) << "the fixture undoes something";

  for (Display display : {Display::Silent, Display::VerySilent}) {
    Window window(display);
    layOut(window);
    ASSERT_TRUE(window.uninstaller.FormCreate());
    window.view.events.clear();
    window.uninstaller.Timer1Timer();
    // Finish is not waited for: the run ends by asking the window to close,
    // and the close is granted.
    EXPECT_TRUE(window.uninstaller.FinishClicked());
    ASSERT_GE(window.view.events.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(window.view.events.end() - 3, window.view.events.end()),
              (std::vector<std::string>{"finish on", "gauge 100", "close"}));
    ASSERT_TRUE(window.uninstaller.FormClose());

    EXPECT_TRUE(window.machine.fake.boxes.shown.empty());
    EXPECT_EQ(window.machine.fake.files.allPaths(), asked.files) << "same files undone, same batch file";
    EXPECT_EQ(window.machine.fake.registry.dump(), asked.registry);
    // After FormCreate's five, up to the close the user's Finish asked for.
    EXPECT_EQ(window.view.events, std::vector<std::string>(asked.events.begin() + 5, asked.events.end()))
        << "same steps, ticks and gauge";
    const auto& calls = window.machine.fake.shell.calls;
    ASSERT_EQ(calls.size(), 1u);
    // The system's interpreter by full path, never a CMD.EXE or a batch file
    // of the folder's own; the batch file relative to the folder, whose name
    // the interpreter would expand.
    EXPECT_EQ(calls[0].file, "C:\\WINDOWS\\system32\\cmd.exe");
    EXPECT_EQ(calls[0].parameters, "/D /C .\\uninstall.bat");
    EXPECT_EQ(calls[0].folder, "C:\\DEST\\");
    EXPECT_EQ(calls[0].show, platform::ShowWindow::Hidden);
    EXPECT_EQ(window.uninstaller.ExitCode(), UninstallExitCode::Done);
  }
}

TEST(SilentUninstall, AnUnreadableLogEndsWithCodeOneAndABoxOnlyWhenInteractive) {
  struct Row {
    const char* what;
    Display display;
    bool writeLog;
    std::size_t boxes;
  };
  const Row rows[] = {
      {"silent, no log", Display::Silent, false, 0},
      {"very silent, no log", Display::VerySilent, false, 0},
      {"very silent, bad header", Display::VerySilent, true, 0},
      {"interactive, no log", Display::Interactive, false, 1},
  };
  for (const auto& row : rows) {
    Window window(row.display);
    window.machine.fake.files.addFile("C:\\Dest\\a.dll");
    if (row.writeLog) window.machine.writeLog(";\tMyLib\r\nF\tC:\\Dest\\a.dll\r\n");
    const auto before = window.machine.fake.files.allPaths();
    EXPECT_FALSE(window.uninstaller.FormCreate()) << row.what;
    EXPECT_EQ(window.machine.fake.boxes.shown.size(), row.boxes) << row.what;
    EXPECT_EQ(window.view.events, (std::vector<std::string>{"timer off", "close", "end"})) << row.what;
    EXPECT_EQ(window.uninstaller.ExitCode(), UninstallExitCode::LogUnreadable) << row.what;
    EXPECT_FALSE(window.uninstaller.FormClose()) << row.what;
    EXPECT_TRUE(window.machine.fake.shell.calls.empty()) << row.what;
    EXPECT_EQ(window.machine.fake.files.allPaths(), before) << row.what;
  }
}

TEST(SilentUninstall, TheUsersNoIsNoFailure) {
  Window window;
  layOut(window);
  window.machine.fake.boxes.answers.push_back(platform::Answer::No);
  EXPECT_FALSE(window.uninstaller.FormCreate());
  EXPECT_EQ(window.uninstaller.ExitCode(), UninstallExitCode::Done);
}

}  // namespace
}  // namespace hx::uninstall

namespace hx::uninstall {
namespace {

// Run without the rights it needs (a standard user and a value below HKLM),
// the uninstaller undoes what it can, keeps itself and a log of what it
// could not, says so (a box, or exit code 3 for a script), and a second run
// with the rights finishes the job.
TEST(PartialUninstall, KeepsTheUninstallerAndALogOfWhatIsLeftUntilARunWithTheRights) {
  for (Display display : {Display::Interactive, Display::VerySilent}) {
    SCOPED_TRACE(display == Display::Interactive ? "interactive" : "very silent");
    Window window(display);
    layOut(window);
    auto& registry = window.machine.fake.registry;
    registry.openKey(platform::RootKey::LocalMachine, "SOFTWARE\\Halvex", true);
    registry.writeString(platform::RootKey::LocalMachine, "SOFTWARE\\Halvex", "Path", "C:\\Dest");
    const std::string line = "L\tSOFTWARE\\Halvex\tPath\t\tmissing\r\n";
    window.machine.writeLog(kLog + line);
    registry.faults.failAlways("deleteValue", "SOFTWARE\\Halvex");

    const Outcome first = runToTheEnd(window);
    EXPECT_EQ(window.uninstaller.ExitCode(), UninstallExitCode::NotAllUndone);
    EXPECT_EQ(first.shellCalls, 0u) << "no batch file removes the uninstaller and its log";
    auto& files = window.machine.fake.files;
    EXPECT_TRUE(files.fileExists("C:\\Dest\\uninstall.exe"));
    EXPECT_FALSE(files.fileExists("C:\\Dest\\uninstall.bat"));
    // The header, the folder setup made (it goes at the very end) and the
    // entry left; everything else is undone.
    EXPECT_EQ(files.contents("C:\\Dest\\uninstall.log"), kHeader + "D\tC:\\Dest\r\n" + line);
    EXPECT_FALSE(files.fileExists("C:\\Dest\\b.dll"));
    const auto& boxes = window.machine.fake.boxes.shown;
    if (display == Display::Interactive) {
      ASSERT_EQ(boxes.size(), 2u);  // the question, then what is left
      EXPECT_EQ(boxes[1].text,
                "Some changes could not be undone:\r\n"
                "delete HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvex value \"Path\" (setup created it)\r\n\r\n"
                "The uninstaller and a log of these changes stay in\r\nC:\\Dest\r\nClose the programs that use "
                "the product and run the uninstaller again as an administrator.");
    } else {
      EXPECT_TRUE(boxes.empty());
    }

    // The same uninstaller started again, now with the rights.
    registry.faults.clear();
    const Outcome done = runToTheEnd(window);
    EXPECT_EQ(window.uninstaller.ExitCode(), UninstallExitCode::Done);
    EXPECT_EQ(done.shellCalls, 1u) << "the batch file now removes the uninstaller, the log and the folder";
    EXPECT_TRUE(files.fileExists("C:\\Dest\\uninstall.bat"));
    EXPECT_FALSE(registry.valueExists(platform::RootKey::LocalMachine, "SOFTWARE\\Halvex", "Path"));
  }
}

}  // namespace
}  // namespace hx::uninstall

namespace hx::uninstall {
namespace {

// A file in use (a package a running IDE holds) goes when Windows next
// starts: the uninstallation is complete after that restart, and the exit
// code says so, 3010 as deployment tools read it. A file that cannot even
// be left for the restart is a change not undone: a restart finishes
// nothing, and 3 wins.
TEST(RestartToFinish, AFileLeftForTheNextRestartEndsWith3010) {
  const struct {
    const char* what;
    bool restartRefused;
    UninstallExitCode code;
    std::vector<std::string> atRestart;
  } rows[] = {
      {"held open: deleted at the next restart", false, UninstallExitCode::RestartNeeded, {"C:\\Dest\\b.dll"}},
      {"held open, and no deletion at the restart either", true, UninstallExitCode::NotAllUndone, {}},
  };
  for (const auto& row : rows)
    for (Display display : {Display::Interactive, Display::Silent, Display::VerySilent}) {
      SCOPED_TRACE(std::string(row.what) + (display == Display::Interactive ? ", interactive" : ", silent"));
      Window window(display);
      layOut(window);
      auto& files = window.machine.fake.files;
      if (row.restartRefused) files.faults.failAlways("deleteFileAtReboot", "b.dll");
      {
        auto held = files.open("C:\\Dest\\b.dll", platform::OpenMode::Read, platform::Share::DenyNone);
        runToTheEnd(window);
      }
      EXPECT_EQ(window.uninstaller.ExitCode(), row.code);
      EXPECT_EQ(files.scheduledAtReboot(), row.atRestart);
      EXPECT_FALSE(files.fileExists("C:\\Dest\\Lib\\a.dcu")) << "the rest is undone";
      // The window says a restart finishes the job, and the user's box names
      // the files it waits for; a silent run's caller reads the code.
      const auto& events = window.view.events;
      const bool captioned = std::find(events.begin(), events.end(),
                                       "caption [ Restart Windows to finish the uninstallation ]") != events.end();
      EXPECT_EQ(captioned, !row.restartRefused);
      std::vector<std::string> boxes;
      for (const auto& box : window.machine.fake.boxes.shown)
        if (box.kind == platform::BoxKind::Information) boxes.push_back(box.text);
      if (display == Display::Interactive && !row.restartRefused)
        EXPECT_EQ(boxes, std::vector<std::string>{"These files are in use and are deleted when Windows next "
                                                  "starts:\r\nC:\\Dest\\b.dll\r\n\r\nRestart Windows to finish the "
                                                  "uninstallation."});
      else
        EXPECT_EQ(boxes, std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace hx::uninstall
