// The batch file that removes the uninstaller, its log and (when setup made
// it) the installation folder after the uninstaller has ended.
#include <gtest/gtest.h>

#include "uninstall/batch_file.h"
#include "uninstall_test_support.h"

namespace hx::uninstall {
namespace {

using testing::kHeader;
using testing::Machine;

// Where the interpreter keeps the running batch file open, a second
// interpreter removes the folder a moment later; it reads the folder from
// the variable set at the top, never from its own command line.
const std::string kFolderRetry =
    " & IF EXIST %HXDIR% START \"\" /MIN %SystemRoot%\\System32\\CMD.EXE /D /V:OFF /C %SystemRoot%\\System32\\PING.EXE 127.0.0.1 -n 3 "
    "^>NUL ^& RMDIR /Q %%HXDIR%% 2^>NUL";

// The wait for the uninstaller, by the system's PING.
std::string waitLine(int echoes) {
  return "%SystemRoot%\\System32\\PING.EXE 127.0.0.1 -n " + std::to_string(echoes) + " >NUL\r\n";
}

// Deletes the uninstaller, and while it is still held tries again once a
// second, ten times at most.
std::string deleteUninstaller(const std::string& exe) {
  return "SET HXTRY=0\r\n"
         ":HXDELETE\r\n"
         "DEL /F/Q " + exe + " 2>NUL\r\n"
         "IF EXIST " + exe + " IF %HXTRY% LSS 10 (SET /A HXTRY+=1 >NUL & %SystemRoot%\\System32\\PING.EXE 127.0.0.1 "
         "-n 2 >NUL & GOTO HXDELETE)\r\n";
}

struct BatchCase {
  const char* what;
  std::string folder;  // as the log names it, without a trailing backslash
  bool setupMadeTheFolder;
  std::string expected;
};

const BatchCase kBatchCases[] = {
    {"the folder was there before setup: it stays", "C:\\Dest", false,
     "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
     + waitLine(6) +
     "CD /D \"C:\\DEST\\\"\r\n"
     + deleteUninstaller("\"C:\\DEST\\uninstall.exe\"") +
     "DEL /F/Q \"C:\\DEST\\uninstall.log\"\r\n"
     "DEL /F/Q \"C:\\DEST\\uninstall.bat\"\r\n"},
    // Deleting the running batch file ends it after the current line, so the
    // folder's removal shares that line.
    {"setup made the folder: removed on the last line", "C:\\Dest", true,
     "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
     "SET HXDIR=\"C:\\DEST\"\r\n"
     + waitLine(6) +
     "CD /D \"C:\\DEST\\\"\r\n"
     + deleteUninstaller("\"C:\\DEST\\uninstall.exe\"") +
     "DEL /F/Q \"C:\\DEST\\uninstall.log\"\r\n"
     "CD /D \"C:\\DEST\\..\" & DEL /F/Q \"C:\\DEST\\uninstall.bat\" & RMDIR /Q \"C:\\DEST\"" +
         kFolderRetry + "\r\n"},
    {"percent signs in the folder are doubled", "C:\\Progs\\100% MyLib!", true,
     "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
     "SET HXDIR=\"C:\\PROGS\\100%% MYLIB!\"\r\n"
     + waitLine(6) +
     "CD /D \"C:\\PROGS\\100%% MYLIB!\\\"\r\n"
     + deleteUninstaller("\"C:\\PROGS\\100%% MYLIB!\\uninstall.exe\"") +
     "DEL /F/Q \"C:\\PROGS\\100%% MYLIB!\\uninstall.log\"\r\n"
     "CD /D \"C:\\PROGS\\100%% MYLIB!\\..\" & DEL /F/Q \"C:\\PROGS\\100%% MYLIB!\\uninstall.bat\" & "
     "RMDIR /Q \"C:\\PROGS\\100%% MYLIB!\"" +
         kFolderRetry + "\r\n"},
    // The interpreter reads the file in the OEM code page while the log holds
    // ANSI text: written as it stands, "M\xFCller" would name "M\xB3ller" there
    // and the folder would stay.
    {"foreign letters are written in the OEM code page", "C:\\Komponenten M\xFCller", true,
     "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
     "SET HXDIR=\"C:\\KOMPONENTEN M\x81LLER\"\r\n"
     + waitLine(6) +
     "CD /D \"C:\\KOMPONENTEN M\x81LLER\\\"\r\n"
     + deleteUninstaller("\"C:\\KOMPONENTEN M\x81LLER\\uninstall.exe\"") +
     "DEL /F/Q \"C:\\KOMPONENTEN M\x81LLER\\uninstall.log\"\r\n"
     "CD /D \"C:\\KOMPONENTEN M\x81LLER\\..\" & DEL /F/Q \"C:\\KOMPONENTEN M\x81LLER\\uninstall.bat\" & "
     "RMDIR /Q \"C:\\KOMPONENTEN M\x81LLER\"" +
         kFolderRetry + "\r\n"},
    // A name the OEM code page cannot hold (here the euro sign) could only be
    // written as some other name, which might be another existing folder: the
    // file then names the folder it lies in, as the interpreter found it.
    {"a name the OEM code page cannot hold, setup made the folder", "C:\\Preis 5 \x80", true,
     "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
     "SET HXDIR=\"%~dp0.\"\r\n"
     + waitLine(6) +
     "CD /D \"%~dp0\"\r\n"
     + deleteUninstaller("\"%~dp0uninstall.exe\"") +
     "DEL /F/Q \"%~dp0uninstall.log\"\r\n"
     "CD /D \"%~dp0..\" & DEL /F/Q \"%~dp0uninstall.bat\" & RMDIR /Q \"%~dp0.\"" + kFolderRetry + "\r\n"},
    {"a name the OEM code page cannot hold, the folder was there before", "C:\\Preis 5 \x80", false,
     "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
     + waitLine(6) +
     "CD /D \"%~dp0\"\r\n"
     + deleteUninstaller("\"%~dp0uninstall.exe\"") +
     "DEL /F/Q \"%~dp0uninstall.log\"\r\n"
     "DEL /F/Q \"%~dp0uninstall.bat\"\r\n"},
};

TEST(BatchFile, WrittenBesideTheLogAfterTheUndo) {
  for (const auto& c : kBatchCases) {
    SCOPED_TRACE(c.what);
    Machine machine;
    machine.fake.files.addFile(c.folder + "\\uninstall.log",
                               kHeader + (c.setupMadeTheFolder ? "D\t" + c.folder + "\r\n" : "F\tC:\\x.dll\r\n"));
    THXUninstall engine(machine.platform(), c.folder + "\\uninstall.log");
    engine.Run();
    EXPECT_EQ(machine.fake.files.contents(c.folder + "\\uninstall.bat"), c.expected);
  }
}

// Test builds of the uninstaller wait less; the lines around the waits stay.
TEST(BatchFile, TheWaitsAreTheBuildsChoice) {
  Machine machine;
  machine.fake.files.addFile("C:\\Dest\\uninstall.log", kHeader + "D\tC:\\Dest\r\n");
  THXUninstall engine(machine.platform(), "C:\\Dest\\uninstall.log", BatchWaits{1, 0});
  engine.Run();
  EXPECT_EQ(machine.fake.files.contents("C:\\Dest\\uninstall.bat"),
            "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
            "SET HXDIR=\"C:\\DEST\"\r\n" +
                waitLine(2) + "CD /D \"C:\\DEST\\\"\r\n" + deleteUninstaller("\"C:\\DEST\\uninstall.exe\"") +
                "DEL /F/Q \"C:\\DEST\\uninstall.log\"\r\n"
                "CD /D \"C:\\DEST\\..\" & DEL /F/Q \"C:\\DEST\\uninstall.bat\" & RMDIR /Q \"C:\\DEST\""
                " & IF EXIST %HXDIR% START \"\" /MIN %SystemRoot%\\System32\\CMD.EXE /D /V:OFF /C %SystemRoot%\\System32\\PING.EXE "
                "127.0.0.1 -n 1 ^>NUL ^& RMDIR /Q %%HXDIR%% 2^>NUL\r\n");
}

// A log kept apart from the installation (below Common Files) records its
// folder, and the one above it that setup made, among the other entries:
// the batch file removes both, nearest first, waiting outside them, and
// never a folder that setup did not make.
TEST(BatchFile, TheFoldersSetupMadeAboveTheLogsFolderGoAfterIt) {
  const struct {
    const char* what;
    std::string entries;
    std::string expected;
  } rows[] = {
      {"both made by setup, recorded parent first", "D\tC:\\CF\\Halvex\r\nD\tC:\\CF\\Halvex\\Grid\r\nF\tC:\\Dest\\a.dll\r\n",
       "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
       "SET HXDIR=\"C:\\CF\\HALVEX\\GRID\"\r\n"
       "SET HXUP1=\"C:\\CF\\HALVEX\"\r\n" +
           waitLine(2) + "CD /D \"C:\\CF\\HALVEX\\GRID\\\"\r\n" +
           deleteUninstaller("\"C:\\CF\\HALVEX\\GRID\\uninstall.exe\"") +
           "DEL /F/Q \"C:\\CF\\HALVEX\\GRID\\uninstall.log\"\r\n"
           "CD /D \"C:\\CF\\HALVEX\\GRID\\..\\..\" & DEL /F/Q \"C:\\CF\\HALVEX\\GRID\\uninstall.bat\" & "
           "RMDIR /Q \"C:\\CF\\HALVEX\\GRID\" & RMDIR /Q %HXUP1% 2>NUL"
           " & IF EXIST %HXDIR% START \"\" /MIN %SystemRoot%\\System32\\CMD.EXE /D /V:OFF /C %SystemRoot%\\System32\\PING.EXE "
           "127.0.0.1 -n 1 ^>NUL ^& RMDIR /Q %%HXDIR%% 2^>NUL ^& RMDIR /Q %%HXUP1%% 2^>NUL\r\n"},
      {"only its own folder made by setup", "D\tC:\\CF\\Halvex\\Grid\r\nF\tC:\\Dest\\a.dll\r\n",
       "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
       "SET HXDIR=\"C:\\CF\\HALVEX\\GRID\"\r\n" +
           waitLine(2) + "CD /D \"C:\\CF\\HALVEX\\GRID\\\"\r\n" +
           deleteUninstaller("\"C:\\CF\\HALVEX\\GRID\\uninstall.exe\"") +
           "DEL /F/Q \"C:\\CF\\HALVEX\\GRID\\uninstall.log\"\r\n"
           "CD /D \"C:\\CF\\HALVEX\\GRID\\..\" & DEL /F/Q \"C:\\CF\\HALVEX\\GRID\\uninstall.bat\" & "
           "RMDIR /Q \"C:\\CF\\HALVEX\\GRID\""
           " & IF EXIST %HXDIR% START \"\" /MIN %SystemRoot%\\System32\\CMD.EXE /D /V:OFF /C %SystemRoot%\\System32\\PING.EXE "
           "127.0.0.1 -n 1 ^>NUL ^& RMDIR /Q %%HXDIR%% 2^>NUL\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Machine machine;
    machine.fake.files.addFile("C:\\CF\\Halvex\\Grid\\uninstall.log", kHeader + row.entries);
    THXUninstall engine(machine.platform(), "C:\\CF\\Halvex\\Grid\\uninstall.log", BatchWaits{1, 0});
    engine.Run();
    EXPECT_EQ(machine.fake.files.contents("C:\\CF\\Halvex\\Grid\\uninstall.bat"), row.expected);
  }
  // Without an OEM name, by the batch file's own place.
  EXPECT_NE(BatchFileText(std::nullopt, true, {1, 0}, 1).find("SET HXUP1=\"%~dp0..\"\r\n"), std::string::npos);
  EXPECT_NE(BatchFileText(std::nullopt, true, {1, 0}, 1).find("CD /D \"%~dp0..\\..\" &"), std::string::npos);
}

TEST(BatchFile, QuotingDoublesEveryPercentSign) {
  EXPECT_EQ(BatchQuoted(""), "\"\"");
  EXPECT_EQ(BatchQuoted("C:\\A B\\"), "\"C:\\A B\\\"");
  EXPECT_EQ(BatchQuoted("%PATH%\\%%x&^!"), "\"%%PATH%%\\%%%%x&^!\"");
}

TEST(BatchFile, AFailedWriteIsDroppedAndNeverStarted) {
  for (const bool planted : {false, true}) {
    SCOPED_TRACE(planted ? "a batch file of someone else's lies there" : "nothing lies there");
    Machine machine;
    machine.fake.files.addFile("C:\\Dest\\a.dll");
    if (planted) machine.fake.files.addFile("C:\\Dest\\uninstall.bat", "theirs");
    machine.fake.files.faults.failAlways("open", "uninstall.bat");
    machine.writeLog(kHeader + "F\tC:\\Dest\\a.dll\r\n");
    THXUninstall engine(machine.platform(), "C:\\Dest\\uninstall.log");
    EXPECT_NO_THROW(engine.Run());
    EXPECT_FALSE(engine.BatchFileWritten());
    EXPECT_EQ(machine.fake.files.fileExists("C:\\Dest\\uninstall.bat"), planted);
    EXPECT_FALSE(machine.fake.files.fileExists("C:\\Dest\\a.dll"));
  }
}

}  // namespace
}  // namespace hx::uninstall
