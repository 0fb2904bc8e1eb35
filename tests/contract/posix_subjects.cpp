// Natively the contract runs against the fake and against the host's own
// files through PosixFileSystem, in a scratch folder below the temp folder.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "posix_file_system.h"
#include "subjects.h"

namespace hx::contract {

FileSystemSubject fakeFileSystemSubject();
RegistrySubject fakeRegistrySubject();

namespace {

// Removes the scratch folders when the suite ends.
class ScratchRoot {
 public:
  ScratchRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hx-contract-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchRoot() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

FileSystemSubject posixFileSystemSubject() {
  static posix::PosixFileSystem fs;
  static ScratchRoot root;
  static int n = 0;
  FileSystemSubject subject{"Posix", []() -> platform::FileSystem& { return fs; },
                            [] {
                              std::string dir = fs.fromHost(root.path()) + "\\case" + std::to_string(++n) + "\\";
                              fs.createFolderPath(dir);
                              return dir;
                            }};
  // POSIX has no share modes: a second open of a file is never refused.
  subject.sharesFiles = false;
  return subject;
}

}  // namespace

std::vector<FileSystemSubject> fileSystemSubjects() { return {fakeFileSystemSubject(), posixFileSystemSubject()}; }
std::vector<RegistrySubject> registrySubjects() { return {fakeRegistrySubject()}; }

}  // namespace hx::contract
