// Deleting the recorded files (never through the shell; a file in use goes
// at the next restart, except the uninstaller itself) and removing the
// recorded folders deepest first, only when empty.
#include <gtest/gtest.h>

#include <algorithm>

#include "uninstall_test_support.h"

namespace hx::uninstall {
namespace {

using platform::OpenMode;
using platform::Share;
using testing::kHeader;
using testing::kLogPath;
using testing::Machine;

std::vector<std::string> sorted(std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

TEST(DeleteFiles, DeletesWhatItCanAndLeavesTheRestToARestart) {
  Machine machine;
  auto& files = machine.fake.files;
  files.addFile("C:\\Dest\\a.dll");
  files.addFile("C:\\Dest\\locked.bpl");
  files.addFile("C:\\Dest\\stuck.ocx");
  files.addFile("C:\\Dest\\uninstall.exe");
  files.addFolder("C:\\Dest\\Lib");
  files.addFile("C:\\Dest\\b.dll");
  files.faults.failAlways("deleteFileAtReboot", "stuck");
  machine.writeLog(kHeader +
                   "F\tC:\\Dest\\a.dll\r\n"
                   "F\tC:\\Dest\\locked.bpl\r\n"        // a package loaded by a running IDE
                   "F\tC:\\Dest\\stuck.ocx\r\n"         // in use, and no restart scheduling either
                   "F\tc:\\dest\\UNINSTALL.EXE\r\n"     // the running uninstaller itself
                   "F\tC:\\Dest\\gone.dll\r\n"          // already removed by the user
                   "F\tC:\\Dest\\Lib\r\n"               // a folder is no file
                   "F\tC:\\Dest\\b.dll\r\n");
  {
    auto ide = files.open("C:\\Dest\\locked.bpl", OpenMode::Read, Share::DenyNone);
    auto other = files.open("C:\\Dest\\stuck.ocx", OpenMode::Read, Share::DenyNone);
    auto self = files.open("C:\\Dest\\uninstall.exe", OpenMode::Read, Share::DenyWrite);
    THXUninstall engine(machine.platform(), kLogPath);
    engine.Run();
    ASSERT_EQ(engine.NotUndone().size(), 1u);
    EXPECT_EQ(engine.NotUndone()[0].path, "C:\\Dest\\stuck.ocx");
  }
  EXPECT_EQ(files.scheduledAtReboot(), (std::vector<std::string>{"C:\\Dest\\locked.bpl"}));
  // The file that could neither go nor be left for the restart stays on
  // record with the uninstaller, for a second run; no batch file removes them.
  EXPECT_EQ(files.contents(kLogPath), kHeader + "F\tC:\\Dest\\stuck.ocx\r\n");
  EXPECT_TRUE(machine.fake.shell.calls.empty()) << "no command built from log text reaches the shell";
  EXPECT_EQ(sorted(files.allPaths()), (std::vector<std::string>{
                                          "C:\\",
                                          "C:\\Dest",
                                          "C:\\Dest\\Lib",
                                          "C:\\Dest\\locked.bpl",
                                          "C:\\Dest\\stuck.ocx",
                                          "C:\\Dest\\uninstall.exe",
                                          "C:\\Dest\\uninstall.log",
                                      }));
}

TEST(DeleteFiles, AFileThatCannotBeDeletedDoesNotStopTheOthers) {
  Machine machine;
  auto& files = machine.fake.files;
  for (const char* name : {"C:\\Dest\\1.dll", "C:\\Dest\\2.dll", "C:\\Dest\\3.dll"}) files.addFile(name);
  files.faults.failAlways("deleteFile", "2.dll");
  machine.writeLog(kHeader + "F\tC:\\Dest\\1.dll\r\nF\tC:\\Dest\\2.dll\r\nF\tC:\\Dest\\3.dll\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_FALSE(files.fileExists("C:\\Dest\\1.dll"));
  EXPECT_TRUE(files.fileExists("C:\\Dest\\2.dll"));
  EXPECT_FALSE(files.fileExists("C:\\Dest\\3.dll"));
  EXPECT_EQ(files.scheduledAtReboot(), (std::vector<std::string>{"C:\\Dest\\2.dll"}));
}

// A file setup wrote may have become read-only (copied from a CD, checked
// in); it is still setup's, and its folder goes with it. One that stays in
// use keeps its attribute and goes at the next restart.
TEST(DeleteFiles, ReadOnlyFilesAreDeletedToo) {
  Machine machine;
  auto& files = machine.fake.files;
  files.addFile("C:\\Dest\\Lib\\ro.dcu");
  files.addFile("C:\\Dest\\Lib\\rw.dcu");
  files.addFile("C:\\Dest\\Help\\busy.hlp");
  for (const char* path : {"C:\\Dest\\Lib\\ro.dcu", "C:\\Dest\\Help\\busy.hlp"}) files.setReadOnly(path, true);
  machine.writeLog(kHeader +
                   "D\tC:\\Dest\\Lib\r\n"
                   "D\tC:\\Dest\\Help\r\n"
                   "F\tC:\\Dest\\Lib\\ro.dcu\r\n"
                   "F\tC:\\Dest\\Lib\\rw.dcu\r\n"
                   "F\tC:\\Dest\\Help\\busy.hlp\r\n");
  {
    auto viewer = files.open("C:\\Dest\\Help\\busy.hlp", OpenMode::Read, Share::DenyNone);
    THXUninstall engine(machine.platform(), kLogPath);
    engine.Run();
  }
  EXPECT_FALSE(files.fileExists("C:\\Dest\\Lib\\ro.dcu"));
  EXPECT_FALSE(files.folderExists("C:\\Dest\\Lib"));
  EXPECT_TRUE(files.isReadOnly("C:\\Dest\\Help\\busy.hlp"));
  EXPECT_EQ(files.scheduledAtReboot(), (std::vector<std::string>{"C:\\Dest\\Help\\busy.hlp"}));
}

TEST(DeleteFolders, RemovesRecordedFoldersDeepestFirstAndOnlyEmptyOnes) {
  Machine machine;
  auto& files = machine.fake.files;
  files.addFolder("C:\\Dest\\Lib\\Sub\\Deep");
  files.addFile("C:\\Dest\\Docs\\Keep\\notes.txt");  // written by the user, not recorded
  machine.writeLog(kHeader +
                   "D\tC:\\Dest\\Lib\r\n"
                   "D\tC:\\Dest\\Lib\\Sub\r\n"
                   "D\tC:\\Dest\\Docs\r\n"
                   "D\tC:\\Dest\\Lib\\Sub\\Deep\\\r\n"
                   "D\tC:\\Dest\\Docs\\Keep\r\n"
                   "D\tC:\\Dest\\Never\\Made\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_EQ(sorted(files.allPaths()), (std::vector<std::string>{
                                          "C:\\",
                                          "C:\\DEST\\uninstall.bat",  // named by the upper-cased log folder
                                          "C:\\Dest",
                                          "C:\\Dest\\Docs",
                                          "C:\\Dest\\Docs\\Keep",
                                          "C:\\Dest\\Docs\\Keep\\notes.txt",
                                          "C:\\Dest\\uninstall.log",
                                      }));
}

TEST(DeleteFolders, TakesTheEntriesLastFirst) {
  testing::RecordingMachine machine;
  machine.files.addFolder("C:\\Dest\\A\\B");
  machine.writeLog(kHeader + "D\tC:\\Dest\\A\r\nD\tC:\\Dest\\Z\r\nD\tC:\\Dest\\A\\B\r\n");
  THXUninstall engine(machine.platform, kLogPath);
  engine.Run();
  EXPECT_EQ(machine.events, (std::vector<std::string>{"remove folder C:\\Dest\\A\\B", "remove folder C:\\Dest\\Z",
                                                      "remove folder C:\\Dest\\A", "create C:\\DEST\\uninstall.bat"}));
}

TEST(DeleteFolders, AFolderThatCannotBeRemovedDoesNotStopTheOthers) {
  Machine machine;
  auto& files = machine.fake.files;
  files.addFolder("C:\\Dest\\A");
  files.addFolder("C:\\Dest\\B");
  files.faults.failAlways("removeFolder", "\\B");
  machine.writeLog(kHeader + "D\tC:\\Dest\\A\r\nD\tC:\\Dest\\B\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_FALSE(files.folderExists("C:\\Dest\\A"));
  EXPECT_TRUE(files.folderExists("C:\\Dest\\B"));
}

}  // namespace
}  // namespace hx::uninstall
