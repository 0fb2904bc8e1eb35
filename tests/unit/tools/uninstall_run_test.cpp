// setupkit uninstall on the fakes: the engine's steps printed as they run,
// the machine restored, then the uninstaller, its log and the folder gone.
#include "uninstall_run.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fakes.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/recording_registry.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::setupkit {
namespace {

using platform::RegistryAccess;
using platform::RootKey;

// A full round trip: the recorders log a small installation, then the run has to take it back
// completely. Unlike a report of the log, this deletes for real, so the logged files must exist on
// the fake disk.
TEST(RunUninstall, UndoesTheLogPrintsEachStepAndRemovesWhatTheBatchFileWould) {
  fakes::FakePlatform fake;
  // Made without the recorder, so the log knows nothing of C:\Work, which has to survive.
  ASSERT_TRUE(fake.files.createFolderPath("C:\\Work\\MyLib"));
  {
    // This block ends the recorders before the run opens their log.
    uninstlog::THXMakeUninstallLog log(fake.platform, "C:\\Work\\MyLib", "MyLib", "2.0", true);
    uninstlog::RecordingFileSystem recordedFiles(fake.files, &log);
    uninstlog::RecordingRegistry recorded(log);
    RegistryAccess hkcu(fake.registry, RootKey::CurrentUser);
    ASSERT_TRUE(recorded.OpenKey(&hkcu, "SOFTWARE\\Halvex\\MyLib", true));
    recorded.WriteStringValue(&hkcu, true, "InstallDir", "C:\\Work\\MyLib", "");
    ASSERT_TRUE(recordedFiles.CreateFolder("C:\\Work\\MyLib\\Lib"));
    fake.files.addFile("C:\\Work\\MyLib\\Lib\\a.dcu");
    log.AddFile("C:\\Work\\MyLib\\Lib\\a.dcu");
    // The uninstaller is logged like any other file and so goes in step 2, not with the leftovers
    // at the end.
    fake.files.addFile("C:\\Work\\MyLib\\uninstall.exe");
    log.AddFile("C:\\Work\\MyLib\\uninstall.exe");
  }
  std::ostringstream out, err;
  EXPECT_EQ(RunUninstall(fake.platform, "C:\\Work\\MyLib\\", out, err), 0);
  EXPECT_EQ(err.str(), "");
  // A heading is printed even when its step has nothing to do, as with the help files here. The
  // three lines without indentation follow the numbered steps and do directly what would otherwise
  // be left to the batch file.
  EXPECT_EQ(out.str(),
            "MyLib 2.0 (Installation Date: 12.12.2026 21:23:07)\n"
            "1. Unregister help files\n"
            "2. Delete files\n"
            "   delete file C:\\Work\\MyLib\\Lib\\a.dcu\n"
            "   delete file C:\\Work\\MyLib\\uninstall.exe\n"
            "3. Delete folders\n"
            "   remove folder C:\\Work\\MyLib\\Lib if empty\n"
            "4. Restore registry settings\n"
            "   delete HKEY_CURRENT_USER\\SOFTWARE\\Halvex\\MyLib value \"InstallDir\" (setup created it)\n"
            "5. Delete registry keys\n"
            "   delete key HKEY_CURRENT_USER\\SOFTWARE\\Halvex\\MyLib with all below it\n"
            "delete file C:\\Work\\MyLib\\uninstall.log\n"
            "delete file C:\\Work\\MyLib\\uninstall.bat\n"
            "remove folder C:\\Work\\MyLib\n");
  EXPECT_FALSE(fake.files.folderExists("C:\\Work\\MyLib"));
  EXPECT_TRUE(fake.files.folderExists("C:\\Work"));
  EXPECT_FALSE(fake.registry.keyExists(RootKey::CurrentUser, "SOFTWARE\\Halvex\\MyLib"));
}

TEST(RunUninstall, AFolderWithAnUnrecordedFileStaysAndAnInvalidLogChangesNothing) {
  fakes::FakePlatform fake;
  // A log written by hand: the semicolon line holds product, version and date, D records a folder
  // and F a file. The file mine.txt is deliberately not recorded.
  fake.files.addFile("C:\\Dest\\uninstall.log", ";\tMyLib\t2.0\t1.1.2026\r\nD\tC:\\Dest\r\nF\tC:\\Dest\\a.txt\r\n");
  fake.files.addFile("C:\\Dest\\a.txt");
  fake.files.addFile("C:\\Dest\\mine.txt");
  std::ostringstream out, err;
  // A folder kept because of a foreign file is not a failure, so the result is still 0.
  EXPECT_EQ(RunUninstall(fake.platform, "C:\\Dest\\", out, err), 0);
  EXPECT_NE(out.str().find("remove folder C:\\Dest (not empty, kept)\n"), std::string::npos) << out.str();
  // The recorded file and the log are gone, and only the unrecorded file holds the folder.
  EXPECT_EQ(fake.files.allPaths(), (std::vector<std::string>{"C:\\", "C:\\Dest", "C:\\Dest\\mine.txt"}));

  // The first line is not a semicolon line, so the log is refused as a whole. Its one record names
  // mine.txt, and the checks below show that neither that file nor the log itself was touched.
  fake.files.addFile("C:\\Other\\uninstall.log", "F\tC:\\Dest\\mine.txt\r\n");
  std::ostringstream out2, err2;
  EXPECT_EQ(RunUninstall(fake.platform, "C:\\Other\\", out2, err2), 1);
  EXPECT_EQ(err2.str(),
            "Error - invalid uninstall log file: \r\nError parsing first line - invalid first symbol\n");
  EXPECT_TRUE(fake.files.fileExists("C:\\Dest\\mine.txt"));
  EXPECT_TRUE(fake.files.fileExists("C:\\Other\\uninstall.log"));
}

}  // namespace
}  // namespace hx::setupkit
