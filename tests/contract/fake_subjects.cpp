#include "fake_file_system.h"
#include "fake_registry.h"
#include "subjects.h"

namespace hx::contract {

FileSystemSubject fakeFileSystemSubject() {
  static fakes::FakeFileSystem fs;
  static int n = 0;
  return {"Fake", []() -> platform::FileSystem& { return fs; },
          [] {
            std::string dir = "C:\\contract\\case" + std::to_string(++n) + "\\";
            fs.createFolderPath(dir);
            return dir;
          },
          [](const std::string& link, const std::string&) {
            fs.addFolderLink(link);
            return true;
          }};
}

RegistrySubject fakeRegistrySubject() {
  static fakes::FakeRegistry reg;
  static int n = 0;
  return {"Fake", []() -> platform::RegistryBackend& { return reg; },
          [] { return "Software\\HxContract\\Case" + std::to_string(++n); }};
}

#ifndef _WIN32
std::vector<FileSystemSubject> fileSystemSubjects() { return {fakeFileSystemSubject()}; }
std::vector<RegistrySubject> registrySubjects() { return {fakeRegistrySubject()}; }
#endif

}  // namespace hx::contract
