// Natively the contract runs against the fake and against the host's own
// files through PosixFileSystem, in a scratch folder below the temp folder.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "posix_file_system.h"
#include "subjects.h"

namespace hx::contract {

// Builds the subject lists that the contract suites run over: the file system cases get the fake
// and the host's own files, the registry and shell cases only the fake. The host subject is a set
// of callbacks around one shared PosixFileSystem. Its scratch folders are numbered folders below a
// temporary root, which is a function-level static and so is removed with its contents when the
// program ends.
FileSystemSubject fakeFileSystemSubject();
RegistrySubject fakeRegistrySubject();
ShellSubject fakeShellSubject();

namespace {

// Removes the scratch folders when the suite ends.
class ScratchRoot {
 public:
  ScratchRoot() {
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string
    // and afterwards holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "hx-contract-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchRoot() {
    // With an error code, remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A scratch folder on another file system than the temp folder's, where the
// machine has one at hand (shared memory, when the temp folder is a disk's).
class OtherVolume {
 public:
  explicit OtherVolume(const std::string& besides) {
    struct stat here {}, there {};
    // Equal st_dev values mean both folders lie on one file system. Then, or when either stat
    // fails, path_ stays empty, which otherVolume passes on as "none at hand".
    if (::stat(besides.c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 || here.st_dev == there.st_dev) return;
    std::string pattern = "/dev/shm/hx-contract-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~OtherVolume() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

posix::PosixFileSystem& posixFiles() {
  static posix::PosixFileSystem fs;
  return fs;
}

FileSystemSubject posixFileSystemSubject() {
  static ScratchRoot root;
  static int n = 0;
  return {
      .name = "Posix",
      .fs = []() -> platform::FileSystem& { return posixFiles(); },
      .scratch =
          [] {
            auto& fs = posixFiles();
            // The counter is shared with otherVolume, so no number is used twice in a run: if
            // scratch makes case1, a following otherVolume call makes case2.
            std::string dir = fs.fromHost(root.path()) + "\\case" + std::to_string(++n) + "\\";
            fs.createFolderPath(dir);
            return dir;
          },
      .makeFolderLink =
          [](const std::string& link, const std::string& target) {
            auto& fs = posixFiles();
            std::error_code ec;
            // The standard call takes the target first and the link second, the reverse of this
            // callback's parameters.
            std::filesystem::create_directory_symlink(fs.hostPath(target), fs.hostPath(link), ec);
            return !ec;
          },
      .makeFileLink =
          [](const std::string& link, const std::string& target, bool hard) {
            auto& fs = posixFiles();
            std::error_code ec;
            if (hard)
              std::filesystem::create_hard_link(fs.hostPath(target), fs.hostPath(link), ec);
            else
              std::filesystem::create_symlink(fs.hostPath(target), fs.hostPath(link), ec);
            return !ec;
          },
      .otherVolume =
          [] {
            // Built on the first call only, since it needs root's path to compare devices. Being
            // constructed after root, it is destroyed before it.
            static OtherVolume other(root.path());
            if (other.path().empty()) return std::string();
            auto& fs = posixFiles();
            std::string dir = fs.fromHost(other.path()) + "\\case" + std::to_string(++n) + "\\";
            fs.createFolderPath(dir);
            return dir;
          },
      .noShareModes = "POSIX has no share modes: a second open of a file, or deleting an open one, is never refused",
      .noDeleteAtRestart = "no file here stays in use by the system until a restart, so nothing is left to delete then",
      .noDriveLetters = "paths have no drive letters here; one that names a drive is refused",
      .noClassicPathLimit = "paths here are not held to the ANSI calls' 260 characters: nothing is refused for its length"};
}

}  // namespace

std::vector<FileSystemSubject> fileSystemSubjects() { return {fakeFileSystemSubject(), posixFileSystemSubject()}; }
std::vector<RegistrySubject> registrySubjects() { return {fakeRegistrySubject()}; }
std::vector<ShellSubject> shellSubjects() { return {fakeShellSubject()}; }

}  // namespace hx::contract
