/*
 * Checks that ReportUninstallLog prints what an uninstall would do without doing any of it. The
 * first test lets the install-time recorders write a log on a fake machine, then compares the
 * whole report with fixed text and the machine with snapshots taken just before the report ran.
 * The other tests hand it logs that cannot be parsed and a path with no log, and expect exit code
 * 1 with the cause on the error stream.
 */
#include "log_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fakes.h"
#include "platform/error.h"
#include "uninstall/batch_file.h"
#include "util/text.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/recording_registry.h"
#include "uninstlog/recording_shell.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::setupkit {
namespace {

using platform::RegistryAccess;
using platform::RootKey;

TEST(ReportUninstallLog, ListsWhatTheUninstallerWouldDoAndChangesNothing) {
  fakes::FakePlatform fake;
  fake.files.addFile("C:\\IDE\\H2Reg.exe");
  fake.files.addFile("C:\\Dest\\Help\\c.ini");
  fake.registry.openKey(RootKey::LocalMachine, "SOFTWARE\\X", true);
  // The old value has to exist before the recorder overwrites it, or there would be nothing to set
  // back. Its line break comes out as visible CR and LF marks, which keeps the step on one line of
  // the report.
  fake.registry.writeString(RootKey::LocalMachine, "SOFTWARE\\X", "Notes", "one\r\ntwo");
  {
    // The recorders live in this inner block, so they are destroyed before the log is read back
    // below.
    uninstlog::THXMakeUninstallLog log(fake.platform, "C:\\Dest", "MyLib", "2.0", true);
    uninstlog::RecordingFileSystem recordedFiles(fake.files, &log);
    uninstlog::RecordingRegistry recorded(log);
    uninstlog::RecordingShell shell(fake.platform, log);
    RegistryAccess hkcu(fake.registry, RootKey::CurrentUser);
    ASSERT_TRUE(recorded.OpenKey(&hkcu, "SOFTWARE\\Halvex\\MyLib", true));
    recorded.WriteStringValue(&hkcu, true, "InstallDir", "C:\\Dest", "");
    RegistryAccess hklm(fake.registry, RootKey::LocalMachine);
    // Opened with false, so no key deletion is listed for it; the key above, opened with true and
    // new on this machine, gets one in step 5.
    ASSERT_TRUE(recorded.OpenKey(&hklm, "SOFTWARE\\X", false));
    recorded.WriteStringValue(&hklm, true, "Notes", "new", "");
    // One call makes two levels, Lib and Lib\D7, and both are logged. The report lists the deeper
    // one first, since a folder goes only when it is empty.
    ASSERT_TRUE(recordedFiles.CreateFolder("C:\\Dest\\Lib\\D7"));
    log.AddFile("C:\\Dest\\Lib\\D7\\a.dcu");
    shell.RegisterHelpFiles("C:\\IDE\\H2Reg.exe", "C:\\Dest\\Help\\c.ini");
  }
  // Taken after the recorders have finished, so a later difference can come only from the report.
  const auto before = fake.registry.dump();
  const auto files = fake.files.allPaths();

  std::ostringstream out, err;
  EXPECT_EQ(ReportUninstallLog(fake.platform, "C:\\Dest\\uninstall.log", out, err), 0);
  EXPECT_EQ(err.str(), "");
  const std::string text = out.str();
  // Steps are grouped by kind, not by the order of recording: the registry work was logged first
  // yet is listed fourth. C:\Dest itself is not in step 3, because the batch file removes it at
  // the very end.
  const std::string expectedStart =
      "MyLib 2.0 (Installation Date: 12.12.2026 21:23:07)\n"
      "1. Unregister help files\n"
      "   run C:\\IDE\\H2Reg.exe -u -q cmdfile=\"C:\\Dest\\Help\\c.ini\"\n"
      "2. Delete files\n"
      "   delete file C:\\Dest\\Lib\\D7\\a.dcu\n"
      "3. Delete folders\n"
      "   remove folder C:\\Dest\\Lib\\D7 if empty\n"
      "   remove folder C:\\Dest\\Lib\\ if empty\n"
      "4. Restore registry settings\n"
      "   delete HKEY_CURRENT_USER\\SOFTWARE\\Halvex\\MyLib value \"InstallDir\" (setup created it)\n"
      "   set HKEY_LOCAL_MACHINE\\SOFTWARE\\X value \"Notes\" back to \"one<CR><LF>two\"\n"
      "5. Delete registry keys\n"
      "   delete key HKEY_CURRENT_USER\\SOFTWARE\\Halvex\\MyLib with all below it\n"
      "then: write C:\\DEST\\uninstall.bat, started when the user presses Finish:\n";
  // Comparing in two parts tells whether the step list or the batch file text is off.
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
  // The batch file's own lines follow, as the engine writes them for a
  // folder that setup created.
  EXPECT_EQ(text.substr(expectedStart.size()),
            "   SETLOCAL DISABLEDELAYEDEXPANSION\n"
            "   SET HXDIR=\"C:\\DEST\"\n"
            "   %SystemRoot%\\System32\\PING.EXE 127.0.0.1 -n 6 >NUL\n"
            "   CD /D \"C:\\DEST\\\"\n"
            "   SET HXTRY=0\n"
            "   :HXDELETE\n"
            "   DEL /F/Q \"C:\\DEST\\uninstall.exe\" 2>NUL\n"
            "   IF EXIST \"C:\\DEST\\uninstall.exe\" IF %HXTRY% LSS 10 (SET /A HXTRY+=1 >NUL & "
            "%SystemRoot%\\System32\\PING.EXE 127.0.0.1 -n 2 >NUL & GOTO HXDELETE)\n"
            "   DEL /F/Q \"C:\\DEST\\uninstall.log\"\n"
            "   CD /D \"C:\\DEST\\..\" & DEL /F/Q \"C:\\DEST\\uninstall.bat\" & RMDIR /Q \"C:\\DEST\""
            " & IF EXIST %HXDIR% START \"\" /MIN %SystemRoot%\\System32\\CMD.EXE /D /V:OFF /C %SystemRoot%\\System32\\PING.EXE "
            "127.0.0.1 -n 3 ^>NUL ^& RMDIR /Q %%HXDIR%% 2^>NUL\n");

  EXPECT_EQ(fake.registry.dump(), before);
  EXPECT_EQ(fake.files.allPaths(), files);
  // RegisterHelpFiles made this one call while the log was being written. A second would mean that
  // the report had run the unregister command instead of listing it.
  EXPECT_TRUE(fake.shell.calls.size() == 1) << "only setup's own help registration";
}

TEST(ReportUninstallLog, AnInvalidLogGivesTheUninstallersMessage) {
  struct Row {
    std::string bytes;
    std::string message;
  };
  // The first log opens with F where a semicolon is required. In the second, two tabs in a row
  // leave the version empty: semicolon, MyLib, nothing, 12.12.2026.
  const Row rows[] = {
      {"F\tC:\\x\r\n", "Error - invalid uninstall log file: \r\nError parsing first line - invalid first symbol\n"},
      {";\tMyLib\t\t12.12.2026\r\n", "Error - invalid uninstall log file: \r\nError parsing product version\n"},
  };
  for (const auto& row : rows) {
    fakes::FakePlatform fake;
    fake.files.addFile("C:\\Dest\\uninstall.log", row.bytes);
    std::ostringstream out, err;
    EXPECT_EQ(ReportUninstallLog(fake.platform, "C:\\Dest\\uninstall.log", out, err), 1);
    EXPECT_EQ(err.str(), row.message);
    EXPECT_EQ(out.str(), "");
  }
}

TEST(ReportUninstallLog, AMissingLogGivesThePlatformsMessageUnchanged) {
  fakes::FakePlatform fake;
  std::string platformMessage;
  try {
    // Asks the fake for its own text, so the expectation follows when that wording changes.
    fake.files.open("C:\\Dest\\uninstall.log", platform::OpenMode::ReadWrite, platform::Share::Exclusive);
  } catch (const Error& e) {
    platformMessage = e.message();
  }
  // The text is still empty if the open did not throw, and the comparison below would then prove
  // nothing.
  ASSERT_NE(platformMessage, "");
  std::ostringstream out, err;
  EXPECT_EQ(ReportUninstallLog(fake.platform, "C:\\Dest\\uninstall.log", out, err), 1);
  EXPECT_EQ(err.str(), platformMessage + "\n");
}

}  // namespace
}  // namespace hx::setupkit
