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
    " & START \"\" /MIN CMD /D /V:OFF /C PING 127.0.0.1 -n 3 ^>NUL ^& RMDIR /Q %%HXDIR%% 2^>NUL";

TEST(BatchFile, KeepsTheFolderThatSetupDidNotCreate) {
  Machine machine;
  machine.writeLog(kHeader + "F\tC:\\Dest\\a.dll\r\n");
  THXUninstall engine(machine.platform(), "C:\\Dest\\uninstall.log");
  engine.Run();
  EXPECT_EQ(machine.fake.files.contents("C:\\Dest\\uninstall.bat"),
            "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
            "PING 127.0.0.1 -n 6 >NUL\r\n"
            "CD /D \"C:\\DEST\\\"\r\n"
            "DEL /F/Q \"C:\\DEST\\uninstall.exe\"\r\n"
            "DEL /F/Q \"C:\\DEST\\uninstall.log\"\r\n"
            "DEL /F/Q \"C:\\DEST\\uninstall.bat\"\r\n");
}

TEST(BatchFile, RemovesTheFolderThatSetupCreatedOnItsLastLine) {
  // Deleting the running batch file ends it after the current line, so the
  // folder's removal shares that line.
  Machine machine;
  machine.writeLog(kHeader + "D\tC:\\Dest\r\nF\tC:\\Dest\\a.dll\r\n");
  THXUninstall engine(machine.platform(), "C:\\Dest\\uninstall.log");
  engine.Run();
  EXPECT_EQ(machine.fake.files.contents("C:\\Dest\\uninstall.bat"),
            "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
            "SET HXDIR=\"C:\\DEST\"\r\n"
            "PING 127.0.0.1 -n 6 >NUL\r\n"
            "CD /D \"C:\\DEST\\\"\r\n"
            "DEL /F/Q \"C:\\DEST\\uninstall.exe\"\r\n"
            "DEL /F/Q \"C:\\DEST\\uninstall.log\"\r\n"
            "CD /D \"C:\\DEST\\..\" & DEL /F/Q \"C:\\DEST\\uninstall.bat\" & RMDIR /Q \"C:\\DEST\""
            + kFolderRetry + "\r\n");
}

TEST(BatchFile, PercentSignsInTheFolderAreDoubled) {
  Machine machine;
  machine.fake.files.addFile("C:\\Progs\\100% MyLib!\\uninstall.log", kHeader + "D\tC:\\Progs\\100% MyLib!\r\n");
  THXUninstall engine(machine.platform(), "C:\\Progs\\100% MyLib!\\uninstall.log");
  engine.Run();
  EXPECT_EQ(machine.fake.files.contents("C:\\Progs\\100% MyLib!\\uninstall.bat"),
            "SETLOCAL DISABLEDELAYEDEXPANSION\r\n"
            "SET HXDIR=\"C:\\PROGS\\100%% MYLIB!\"\r\n"
            "PING 127.0.0.1 -n 6 >NUL\r\n"
            "CD /D \"C:\\PROGS\\100%% MYLIB!\\\"\r\n"
            "DEL /F/Q \"C:\\PROGS\\100%% MYLIB!\\uninstall.exe\"\r\n"
            "DEL /F/Q \"C:\\PROGS\\100%% MYLIB!\\uninstall.log\"\r\n"
            "CD /D \"C:\\PROGS\\100%% MYLIB!\\..\" & DEL /F/Q \"C:\\PROGS\\100%% MYLIB!\\uninstall.bat\" & "
            "RMDIR /Q \"C:\\PROGS\\100%% MYLIB!\""
            + kFolderRetry + "\r\n");
}

TEST(BatchFile, QuotingDoublesEveryPercentSign) {
  EXPECT_EQ(BatchQuoted(""), "\"\"");
  EXPECT_EQ(BatchQuoted("C:\\A B\\"), "\"C:\\A B\\\"");
  EXPECT_EQ(BatchQuoted("%PATH%\\%%x&^!"), "\"%%PATH%%\\%%%%x&^!\"");
}

TEST(BatchFile, AFailedWriteIsDropped) {
  Machine machine;
  machine.fake.files.addFile("C:\\Dest\\a.dll");
  machine.fake.files.faults.failAlways("open", "uninstall.bat");
  machine.writeLog(kHeader + "F\tC:\\Dest\\a.dll\r\n");
  THXUninstall engine(machine.platform(), "C:\\Dest\\uninstall.log");
  EXPECT_NO_THROW(engine.Run());
  EXPECT_FALSE(machine.fake.files.fileExists("C:\\Dest\\uninstall.bat"));
  EXPECT_FALSE(machine.fake.files.fileExists("C:\\Dest\\a.dll"));
}

}  // namespace
}  // namespace hx::uninstall
