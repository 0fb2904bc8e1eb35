// Writes the seed corpora of the log and settings fuzzers: logs made by
// setup's own log writer on an in-memory machine, and setup folders in the
// input form of fuzz_settings (setup.ini, then NUL, name, line feed, bytes).
#include <filesystem>
#include <fstream>
#include <iostream>

#include "fakes.h"
#include "uninstlog/recording_file_system.h"
#include "uninstlog/recording_registry.h"
#include "uninstlog/recording_shell.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace {

using hx::platform::RegistryAccess;
using hx::platform::RootKey;

// The stream is a temporary, so the file is closed when the statement ends. Binary mode keeps CRLF
// pairs, bare line feeds and NULs as given.
void save(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A log from the writer: `steps` says how much of an installation it holds.
std::string writtenLog(int steps, bool logDestination) {
  hx::fakes::FakePlatform fake;
  fake.files.addFolder("C:\\Dest");
  {
    // This block ends before the log is read back below, so the writer and the recorders that use
    // it are gone by then. They are destroyed in reverse order, the log last, since the recorders
    // refer to it.
    hx::uninstlog::THXMakeUninstallLog log(fake.platform, "C:\\Dest", "MyLib", "2.0", logDestination);
    hx::uninstlog::RecordingFileSystem recordedFiles(fake.files, &log);
    hx::uninstlog::RecordingRegistry recorded(log);
    hx::uninstlog::RecordingShell shell(fake.platform, log);
    // Each step adds to the ones before it: 0 gives what the writer logs by itself, 4 holds every
    // kind of change made here.
    if (steps > 0) {
      recordedFiles.CreateFolder("C:\\Dest\\Lib\\D7");
      fake.files.addFile("C:\\Dest\\Lib\\D7\\a.dcu", "dcu");
      log.AddFile("C:\\Dest\\Lib\\D7\\a.dcu");
      // No such file is put on the fake machine, so the log also names a file that is not there.
      log.AddFile("C:\\Dest\\readme.txt");
    }
    if (steps > 1) {
      RegistryAccess key(fake.registry, RootKey::CurrentUser);
      recorded.OpenKey(&key, "\\Software\\Halvex\\MyLib", true);
      recorded.WriteStringValue(&key, true, "Path", "C:\\Dest", "");
      RegistryAccess library(fake.registry, RootKey::CurrentUser);
      // Opened and written past the recorder, so this key and text count as state from before
      // setup. The recorded write then adds to it: the old $(DELPHI)\Lib plus the last argument
      // ;C:\Dest\Lib\D7 gives the new text.
      library.openKey("\\Software\\Borland\\Delphi\\7.0\\Library", true);
      library.writeString("Search Path", "$(DELPHI)\\Lib");
      recorded.OpenKey(&library, "\\Software\\Borland\\Delphi\\7.0\\Library", false);
      recorded.WriteStringValue(&library, false, "Search Path", "$(DELPHI)\\Lib;C:\\Dest\\Lib\\D7", ";C:\\Dest\\Lib\\D7");
      RegistryAccess classes(fake.registry, RootKey::ClassesRoot);
      recorded.OpenKey(&classes, "\\.mlb", true);
      RegistryAccess machine(fake.registry, RootKey::LocalMachine);
      recorded.OpenKey(&machine, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib", true);
    }
    if (steps > 2) {
      fake.files.addFile("C:\\Help\\H2Reg.exe", "MZ");
      shell.RegisterHelpFiles("C:\\Help\\H2Reg.exe", "C:\\Dest\\Help\\h2reg_cmd.ini");
      log.WriteEntry('F', "C:\\Dest\\with;semicolon.txt");
    }
    if (steps > 3) {
      // The kinds only a log with the extended header holds: DWORD values, a
      // counted shared package, a file kept before it was written over.
      RegistryAccess entry(fake.registry, RootKey::LocalMachine);
      recorded.OpenKey(&entry, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib", true);
      recorded.WriteDwordValue(&entry, "NoModify", 1);
      // NoModify above has no earlier value, while this one holds 12 before the recorded write of
      // 4096, so both a new and an overwritten DWORD are covered.
      fake.registry.writeDword(RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib",
                               "EstimatedSize", 12);
      recorded.WriteDwordValue(&entry, "EstimatedSize", 4096);
      RegistryAccess user(fake.registry, RootKey::CurrentUser);
      recorded.OpenKey(&user, "\\Software\\Halvex\\MyLib", true);
      recorded.WriteDwordValue(&user, "", 7);
      fake.files.addFile("C:\\Dest\\Lib\\D7\\MyLib70.bpl", "bpl");
      fake.files.addFolder("C:\\WINDOWS\\system32");
      fake.files.addFile("C:\\WINDOWS\\system32\\Other.bpl", "theirs");
      recordedFiles.HXCopySharedFile("C:\\Dest\\Lib\\D7\\MyLib70.bpl", "C:\\WINDOWS\\system32\\MyLib70.bpl",
                                     {fake.registry, "C:\\WINDOWS\\system32\\MyLib70.bpl"});
      recordedFiles.HXCopySharedFile("C:\\Dest\\Lib\\D7\\MyLib70.bpl", "C:\\WINDOWS\\system32\\Other.bpl",
                                     {fake.registry, "C:\\WINDOWS\\system32\\Other.bpl"});
      fake.files.addFolder("C:\\WINDOWS\\Sysnative");
      // Sysnative is the name under which a 32-bit process reaches the 64-bit system32, so the
      // copy goes there while the registry part names the 64-bit view and the system32 path.
      recordedFiles.HXCopySharedFile("C:\\Dest\\Lib\\D7\\MyLib70.bpl", "C:\\WINDOWS\\Sysnative\\MyLib70.bpl",
                                     {fake.registry.view64(), "C:\\WINDOWS\\system32\\MyLib70.bpl", true});
      fake.files.addFile("C:\\IDE\\Lib\\a.dcu", "the IDE's");
      recordedFiles.HXCopyFileKeepingEarlier("C:\\Dest\\Lib\\D7\\a.dcu", "C:\\IDE\\Lib\\a.dcu");
      // The same copy again: this time the target holds the bytes of the first copy, no longer the
      // IDE's.
      recordedFiles.HXCopyFileKeepingEarlier("C:\\Dest\\Lib\\D7\\a.dcu", "C:\\IDE\\Lib\\a.dcu");
    }
  }
  return fake.files.contents("C:\\Dest\\uninstall.log");
}

// std::string(1, '\0') is needed because a "\0" literal would be appended as an empty C string.
// For the setup.ini text A and a file b holding c the result is A, NUL, b, line feed, c; the last
// file ends with the input.
std::string folder(const std::string& setupIni, const std::vector<std::pair<std::string, std::string>>& files) {
  std::string out = setupIni;
  for (const auto& [name, bytes] : files) out += std::string(1, '\0') + name + "\n" + bytes;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_reader_seeds LOG_CORPUS SETTINGS_CORPUS\n";
    return 2;
  }
  const std::filesystem::path logDir = argv[1], settingsDir = argv[2];
  std::filesystem::create_directories(logDir);
  std::filesystem::create_directories(settingsDir);

  int n = 0;
  // Ten logs, log-0 to log-9: steps 2 with the destination logged is log-5.
  for (int steps = 0; steps <= 4; ++steps)
    for (bool destination : {false, true}) save(logDir / ("log-" + std::to_string(n++)), writtenLog(steps, destination));

  // The section [D29] names D29.eid, which packs below leaves out. The \\n in FinalMessage is a
  // backslash and an n, not a line feed.
  const std::string single =
      "[Main]\r\nProductName=MyLib\r\nProductVersion=2.0\r\nCompanyName=Halvex\r\nDefaultDir=MyLib\r\n"
      "SharedPack=Shared.eid\r\nSourcePack=Source.eid\r\nFinalMessage=Thank you.\\nRestart the IDE.\r\n"
      "[Internal]\r\nLibFolder=Lib\r\nCopyHppFiles=1\r\n[Association]\r\nAssociationEnabled=$1\r\nFileExt=.mlb\r\n"
      "[Help]\r\nInstallHelpIntoIDE=prompt\r\n[D7]\r\nComLibPack=D7.eid\r\nRunTimePackageFileName=MyLibR.bpl\r\n"
      "[D29]\r\nStdMULibPack=D29.eid\r\n";
  const std::vector<std::pair<std::string, std::string>> packs = {
      {"readme.txt", "Read me"}, {"history.txt", ""}, {"Shared.eid", ""}, {"Source.eid", ""}, {"D7.eid", ""}};
  save(settingsDir / "single", folder(single, packs));
  save(settingsDir / "single-nolib", folder("[Main]\nProductName=X\nSharedPack=S.eid\nNoLibFiles=0x1\nSourcePack=Src.eid\n",
                                            {{"readme.txt", ""}, {"history.txt", ""}, {"S.eid", ""}}));
  const std::string set =
      "[Main]\r\nProductName=Suite\r\n[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=2\r\n"
      "[Product1]\r\nSetupFile=one.ini\r\nDescription=First\r\n[Product2]\r\nSetupFile=two.ini\r\n";
  // All products share one folder: setup.ini names one.ini and two.ini, and ProductCount=2 matches
  // the two product sections.
  save(settingsDir / "set", folder(set, {{"one.ini", single}, {"two.ini", "[Main]\nProductName=Two\nSharedPack=T.eid\n"},
                                         {"readme.txt", ""}, {"Shared.eid", ""}, {"Source.eid", ""}, {"D7.eid", ""},
                                         {"T.eid", ""}}));
  // fuzz_settings turns zero bytes into an empty setup.ini and stops, since the next start, 1, is
  // past the size 0.
  save(settingsDir / "empty", "");
  std::cout << "seeds written\n";
  return 0;
}
