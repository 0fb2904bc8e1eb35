/*
 * Supplies the subjects that the contract tests run against. For the file system, the registry and
 * the shell it returns the fake first and the real Win32 implementation second, so the same
 * expectations can be put to both. Each Win32 entry hands out a reference to one function-local
 * static object, and lambdas make a fresh folder or key name for each case.
 */
#include "subjects.h"
#include "win32_file_system.h"
#include "win32_registry.h"
#include "win32_shell.h"
#include "windows_api.h"

namespace hx::contract {

FileSystemSubject fakeFileSystemSubject();
RegistrySubject fakeRegistrySubject();
ShellSubject fakeShellSubject();

namespace {
// GetTempPathA's result already ends in a backslash. The process id keeps two runs at the same
// time apart: process 1234 gets "hx-contract-1234\" below the temporary folder.
std::string scratchRoot() {
  char temp[MAX_PATH + 1];
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + "hx-contract-" + std::to_string(GetCurrentProcessId()) + "\\";
}
}  // namespace

std::vector<FileSystemSubject> fileSystemSubjects() {
  static win32::Win32FileSystem fs;
  // Static like fs, so the lambdas can use both without a capture after this function has
  // returned.
  static int n = 0;
  return {fakeFileSystemSubject(),
          {"Win32", []() -> platform::FileSystem& { return fs; },
           [] {
             std::string dir = scratchRoot() + "case" + std::to_string(++n) + "\\";
             fs.createFolderPath(dir);
             return dir;
           },
           [](const std::string& link, const std::string& target) {
             if (!CreateSymbolicLinkA(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY)) return false;
             // Some hosts (Wine on a Unix file system) make the link but show
             // it as a plain folder, without the reparse-point attribute that
             // tells a link apart: there is no link to list then.
             const DWORD attributes = GetFileAttributesA(link.c_str());
             return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
           },
           [](const std::string& link, const std::string& target, bool hard) {
             // A hard link is a second name for the same file and has no reparse point, so the
             // call's own result is the whole answer.
             if (hard) return CreateHardLinkA(link.c_str(), target.c_str(), nullptr) != FALSE;
             if (!CreateSymbolicLinkA(link.c_str(), target.c_str(), 0)) return false;
             const DWORD attributes = GetFileAttributesA(link.c_str());
             return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
           }}};
}

std::vector<RegistrySubject> registrySubjects() {
  static win32::Win32Registry reg;
  static int n = 0;
  return {fakeRegistrySubject(),
          {"Win32", []() -> platform::RegistryBackend& { return reg; },
           [] {
             // This only makes up a name. The first case of process 1234 gets
             // "Software\HxContract\P1234\Case1".
             return "Software\\HxContract\\P" + std::to_string(GetCurrentProcessId()) + "\\Case" +
                    std::to_string(++n);
           }}};
}

}  // namespace hx::contract

namespace hx::contract {

// The sleeper is built beside this test program.
std::vector<ShellSubject> shellSubjects() {
  static win32::Win32Shell shell;
  char self[MAX_PATH + 1] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder = self;
  // The backslash itself stays: "C:\t\tests.exe" becomes "C:\t\".
  folder.erase(folder.find_last_of('\\') + 1);
  return {fakeShellSubject(),
          {"Win32", []() -> platform::Shell& { return shell; }, folder + "hx_sleeper.exe",
           folder + "no_such_program.exe"}};
}

}  // namespace hx::contract
