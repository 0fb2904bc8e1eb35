// The one-file program from start to end on the fakes: the folder it
// unpacks, the setup it starts there, the folder gone again, and what it
// says when it cannot.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "one_file_fixture.h"
#include "onefile/one_file_setup.h"
#include "util/error.h"

namespace hx::onefile::testing {
namespace {

class FakeMachine : public OneFileMachine {
 public:
  explicit FakeMachine(fakes::FakeFileSystem& files) : files_(files) {}

  class Lock : public FolderLock {
   public:
    Lock(std::set<std::string>& held, std::string path) : held_(held), path_(std::move(path)) { held_.insert(path_); }
    ~Lock() override { held_.erase(path_); }

   private:
    std::set<std::string>& held_;
    std::string path_;
  };

  bool createPrivateFolder(const std::string& path) override {
    privateFolders.push_back(path);
    return files_.createNewFolder(path);
  }
  std::string randomName() override { return names.empty() ? "0000000000000000" : names[next++ % names.size()]; }
  std::unique_ptr<FolderLock> createLock(const std::string& path) override {
    if (!files_.folderExists(path.substr(0, path.rfind('\\')))) return nullptr;
    files_.addFile(path);
    return std::make_unique<Lock>(held, path);
  }
  bool lockHeld(const std::string& path) override { return held.count(path) > 0; }
  int runAndWait(const std::string& program, const std::string& arguments) override {
    started.push_back({program, arguments});
    if (whileRunning) whileRunning(program);
    return exitCode;
  }
  std::int64_t milliseconds() override { return clock += tick; }

  std::vector<std::string> names = {"0123456789ABCDEF"};
  std::size_t next = 0;
  std::vector<std::string> privateFolders;
  std::set<std::string> held;
  std::vector<std::pair<std::string, std::string>> started;
  std::function<void(const std::string& program)> whileRunning;
  int exitCode = 0;
  std::int64_t clock = 0;
  std::int64_t tick = 0;

 private:
  fakes::FakeFileSystem& files_;
};

class FakeView : public UnpackView {
 public:
  void show(const std::string& productName) override { events.push_back("show " + productName); }
  void setPercent(int percent) override { events.push_back(std::to_string(percent) + "%"); }
  void close() override { events.push_back("close"); }
  std::vector<std::string> events;
};

class OneFileRun : public OneFileFixture {
 protected:
  static constexpr const char* kTemp = "C:\\Users\\Ann\\Temp\\";
  static constexpr const char* kOurs = "C:\\Users\\Ann\\Temp\\HxSetup-0123456789ABCDEF\\";

  OneFileRun() {
    fake.files.addFolder("C:\\Downloads");
    writeOneFile(7, "C:\\Downloads\\controls.exe");
    fake.system.program = "C:\\Downloads\\controls.exe";
    fake.system.tempDir = kTemp;
    fake.files.addFolder(kTemp);
  }

  int run(const std::string& arguments) {
    return RunOneFileSetup({fake.files, fake.system, fake.boxes, machine, view}, arguments);
  }
  std::vector<std::string> tempEntries() {
    std::vector<std::string> names;
    for (const auto& e : fake.files.listFolder(kTemp)) names.push_back(e.name);
    return names;
  }
  std::vector<std::string> boxTexts() {
    std::vector<std::string> texts;
    for (const auto& b : fake.boxes.shown) texts.push_back(b.text);
    return texts;
  }

  FakeMachine machine{fake.files};
  FakeView view;
};

TEST_F(OneFileRun, SetupRunsFromTheNewFolderWithTheLineAsTypedAndItsCodeIsReturned) {
  const struct {
    const char* arguments;
    int setupCode;
  } cases[] = {
      {"", 0},
      {"/VERYSILENT /DIR=\"C:\\Team Libs\\Grid\" /LOG=C:\\setup.log", 0},
      {"  /SILENT   \"/IDE=D7,D29\"  /NOHELP", 4},
      {"/FOO", 2},
      {"/VERYSILENT", 3010},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    machine.started.clear();
    machine.exitCode = c.setupCode;
    std::vector<std::string> unpacked;
    machine.whileRunning = [&](const std::string&) {
      for (const auto& e : fake.files.listFolder(kOurs)) unpacked.push_back(e.name);
    };
    EXPECT_EQ(run(c.arguments), c.setupCode);
    ASSERT_EQ(machine.started.size(), 1u);
    EXPECT_EQ(machine.started[0].first, std::string(kOurs) + "setup.exe");
    EXPECT_EQ(machine.started[0].second, c.arguments);
    EXPECT_EQ(unpacked, (std::vector<std::string>{"Docs", "HxSetup.lock", "setup.exe", "setup.ini", "Shared.eid"}));
    EXPECT_TRUE(tempEntries().empty()) << ::testing::PrintToString(tempEntries());
    EXPECT_TRUE(machine.held.empty());
  }
  EXPECT_TRUE(fake.boxes.shown.empty());
}

TEST_F(OneFileRun, ANameTakenAlreadyIsNeverUsedTheNextIsDrawn) {
  fake.files.addFolder("C:\\Users\\Ann\\Temp\\HxSetup-AAAAAAAAAAAAAAAA");
  fake.files.addFile("C:\\Users\\Ann\\Temp\\HxSetup-AAAAAAAAAAAAAAAA\\HxSetup.lock");
  machine.held.insert("C:\\Users\\Ann\\Temp\\HxSetup-AAAAAAAAAAAAAAAA\\HxSetup.lock");
  machine.names = {"AAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBB"};
  std::string from;
  machine.whileRunning = [&](const std::string& program) { from = program; };
  EXPECT_EQ(run("/VERYSILENT"), 0);
  EXPECT_EQ(from, "C:\\Users\\Ann\\Temp\\HxSetup-BBBBBBBBBBBBBBBB\\setup.exe");
  EXPECT_EQ(tempEntries(), std::vector<std::string>{"HxSetup-AAAAAAAAAAAAAAAA"}) << "another run's folder stays";
}

TEST_F(OneFileRun, ADamagedPayloadIsRefusedWithABoxAndNothingIsUnpackedOrStarted) {
  std::string bytes = fake.files.contents("C:\\Downloads\\controls.exe");
  bytes[600] ^= 1;
  fake.files.writeAll("C:\\Downloads\\controls.exe", bytes);
  for (const char* line : {"", "/SILENT"}) {
    SCOPED_TRACE(line);
    fake.boxes.shown.clear();
    EXPECT_EQ(run(line), kOneFileFailed);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"The setup program C:\\Downloads\\controls.exe is damaged: its setup "
                                                   "folder was changed or damaged after it was built. Download it again."});
    EXPECT_EQ(fake.boxes.shown[0].kind, platform::BoxKind::Error);
  }
  fake.boxes.shown.clear();
  EXPECT_EQ(run("/NORESTART /verysilent"), kOneFileFailed);
  EXPECT_TRUE(fake.boxes.shown.empty()) << "no box in the very silent mode";
  EXPECT_TRUE(machine.privateFolders.empty());
  EXPECT_TRUE(machine.started.empty());
  EXPECT_TRUE(tempEntries().empty());
}

TEST_F(OneFileRun, AFullDiskEndsBeforeSetupStartsAndTakesTheFolderAway) {
  fake.files.quotaBytes = fake.files.usedBytes() + 4000;
  EXPECT_EQ(run(""), kOneFileFailed);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{
                            "The setup program cannot unpack its files into C:\\Users\\Ann\\Temp\\HxSetup-0123456789ABCDEF\\:\n" +
                            platform::writeErrorText(std::string(kOurs) + "Shared.eid") +
                            "\nMake room on that disk and start it again."});
  EXPECT_TRUE(machine.started.empty());
  EXPECT_TRUE(tempEntries().empty());
}

TEST_F(OneFileRun, NoTemporaryFolderIsReportedAndNothingStarted) {
  fake.files.faults.failAlways("createFolder");
  machine.names = {"1111111111111111"};
  EXPECT_EQ(run(""), kOneFileFailed);
  EXPECT_EQ(boxTexts(),
            std::vector<std::string>{"The setup program cannot create a temporary folder in C:\\Users\\Ann\\Temp\\."});
  EXPECT_TRUE(machine.started.empty());
}

TEST_F(OneFileRun, ASetupThatCannotStartIsReportedAndTheFolderGoes) {
  struct Refusing : FakeMachine {
    using FakeMachine::FakeMachine;
    int runAndWait(const std::string&, const std::string&) override { throw hx::Error("Access is denied."); }
  } refusing{fake.files};
  EXPECT_EQ(RunOneFileSetup({fake.files, fake.system, fake.boxes, refusing, view}, ""), kOneFileFailed);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"The setup program cannot start C:\\Users\\Ann\\Temp\\HxSetup-"
                                                 "0123456789ABCDEF\\setup.exe:\nAccess is denied."});
  EXPECT_TRUE(tempEntries().empty());
}

TEST_F(OneFileRun, AFileStillHeldAfterSetupEndedIsTriedAgainForAWhile) {
  // setup.exe's image is let go a moment after the process ended.
  machine.whileRunning = [&](const std::string&) { fake.files.faults.failAlways("deleteFile", "setup.exe"); };
  fake.system.whilePaused = [&] {
    if (fake.system.sleeps == 3) fake.files.faults.clear();
  };
  EXPECT_EQ(run("/VERYSILENT"), 0);
  EXPECT_EQ(fake.system.sleeps, 3);
  EXPECT_TRUE(tempEntries().empty());
}

TEST_F(OneFileRun, AFileHeldForGoodStaysForTheNextStartWhichRemovesIt) {
  machine.whileRunning = [&](const std::string&) { fake.files.faults.failAlways("deleteFile", "setup.exe"); };
  EXPECT_EQ(run("/VERYSILENT"), 0);
  EXPECT_EQ(fake.system.sleeps, 50) << "bounded: about ten seconds";
  EXPECT_EQ(tempEntries(), std::vector<std::string>{"HxSetup-0123456789ABCDEF"});
  EXPECT_FALSE(fake.files.fileExists(std::string(kOurs) + "HxSetup.lock"));
  fake.files.faults.clear();
  machine.names = {"2222222222222222"};
  machine.whileRunning = nullptr;
  EXPECT_EQ(run("/VERYSILENT"), 0);
  EXPECT_TRUE(tempEntries().empty());
}

TEST_F(OneFileRun, FoldersLeftByEndedRunsGoThoseInUseAndOthersStay) {
  const std::string temp = kTemp;
  fake.files.addFile(temp + "HxSetup-AAAAAAAAAAAAAAAA\\setup.exe", "left by a killed run");
  fake.files.addFile(temp + "HxSetup-AAAAAAAAAAAAAAAA\\HxSetup.lock");
  fake.files.addFile(temp + "HxSetup-BBBBBBBBBBBBBBBB\\Docs\\Readme.txt", "no lock: killed before it was made");
  fake.files.addFile(temp + "HxSetup-CCCCCCCCCCCCCCCC\\setup.exe", "in use");
  fake.files.addFile(temp + "HxSetup-CCCCCCCCCCCCCCCC\\HxSetup.lock");
  machine.held.insert(temp + "HxSetup-CCCCCCCCCCCCCCCC\\HxSetup.lock");
  fake.files.addFolderLink(temp + "HxSetup-DDDDDDDDDDDDDDDD");
  fake.files.addFile(temp + "HxSetup-short\\keep.txt");
  fake.files.addFile(temp + "Other\\keep.txt");
  machine.names = {"EEEEEEEEEEEEEEEE"};
  EXPECT_EQ(run("/VERYSILENT"), 0);
  EXPECT_EQ(tempEntries(),
            (std::vector<std::string>{"HxSetup-CCCCCCCCCCCCCCCC", "HxSetup-DDDDDDDDDDDDDDDD", "HxSetup-short", "Other"}));
  EXPECT_TRUE(fake.files.fileExists(temp + "HxSetup-CCCCCCCCCCCCCCCC\\setup.exe"));
}

TEST_F(OneFileRun, TheWindowAppearsOnlyWhenUnpackingTakesAWhile) {
  machine.tick = 0;
  run("");
  EXPECT_TRUE(view.events.empty()) << "a quick unpacking shows nothing";

  machine.tick = kViewDelayMs;
  run("");
  ASSERT_FALSE(view.events.empty());
  EXPECT_EQ(view.events.front(), "show Halvex Controls 1.0");
  EXPECT_EQ(view.events.back(), "close");
  EXPECT_EQ(view.events[view.events.size() - 2], "100%");

  view.events.clear();
  run("/VERYSILENT");
  EXPECT_TRUE(view.events.empty()) << "/VERYSILENT shows no window at all";
}

TEST(AsksVerySilent, ReadsTheSwitchAsSetupDoes) {
  EXPECT_TRUE(AsksVerySilent("/VERYSILENT"));
  EXPECT_TRUE(AsksVerySilent("/dir=x -verysilent"));
  EXPECT_TRUE(AsksVerySilent("\"/VERYSILENT\""));
  EXPECT_FALSE(AsksVerySilent("/SILENT"));
  EXPECT_FALSE(AsksVerySilent("/DIR=\"C:\\VERYSILENT\""));
  EXPECT_FALSE(AsksVerySilent("/VERYSILENTX"));
  EXPECT_FALSE(AsksVerySilent("/VERYSILENT \"unclosed")) << "setup refuses the line in a box of its own";
}

}  // namespace
}  // namespace hx::onefile::testing
