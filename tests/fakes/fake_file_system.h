// An in-memory file system with Windows path rules: backslashes, drive roots
// ("C:\\" exists from the start; each drive a volume of its own), names
// compared without letter case, share modes enforced between open files, and
// fault injection.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "faults.h"
#include "platform/file_system.h"

namespace hx::fakes {

class FakeFileSystem : public platform::FileSystem {
 public:
  FakeFileSystem();

  bool fileExists(const std::string& path) override;
  bool folderExists(const std::string& path) override;
  bool createFolderPath(const std::string& path) override;
  bool createNewFolder(const std::string& path) override;
  bool removeFolder(const std::string& path) override;
  bool deleteFile(const std::string& path) override;
  bool copyFile(const std::string& source, const std::string& dest, bool failIfExists) override;
  bool moveFile(const std::string& from, const std::string& to) override;
  bool deleteFileAtReboot(const std::string& path) override;
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode,
                                       platform::Share share) override;
  std::vector<std::string> findFiles(const std::string& mask) override;
  std::vector<platform::FolderEntry> listFolder(const std::string& folder) override;
  std::string currentFolder() override;
  bool setCurrentFolder(const std::string& path) override;
  bool isReadOnly(const std::string& path) override;
  std::optional<std::int64_t> fileSize(const std::string& path) override;
  bool setReadOnly(const std::string& path, bool readOnly) override;

  // Test set-up and inspection.
  void addDrive(char letter);
  void addFile(const std::string& path, const std::string& bytes = "");  // creates parents
  void addFolder(const std::string& path) { createFolderPath(path); }
  // A file whose name is a link (see isLink); deleting it removes the link.
  void addFileLink(const std::string& path);
  bool isLink(const std::string& path) override;
  // A folder that lists as a link; it is created with its parents.
  void addFolderLink(const std::string& path);
  std::string contents(const std::string& path);
  // Every path, files and folders, with the spelling they were created with.
  std::vector<std::string> allPaths() const;
  const std::vector<std::string>& scheduledAtReboot() const { return atReboot_; }

  // A move fails for the path it was to take ("moveFile"), as a copy does
  // for its destination.
  Faults faults{{"fileExists", "folderExists", "createFolder", "removeFolder", "deleteFile", "copyFile", "moveFile",
                 "deleteFileAtReboot", "open", "read", "write", "listFolder", "fileSize"}};
  // The disk's size: a write or copy that would make all files together
  // larger fails as on a full disk, writing nothing. Negative: no limit.
  std::int64_t quotaBytes = -1;
  std::int64_t usedBytes() const { return usedBytes_; }
  // The file of the last write or copy refused for want of room.
  std::string refusedForSpace;
  // Every write or copy that made the files larger, with the total after it:
  // the points at which a smaller disk would have filled up.
  struct Growth {
    std::string path;
    std::int64_t usedAfter;
  };
  std::vector<Growth> growth;

  // The classic limits of the ANSI calls: a file's full path holds fewer
  // than 260 characters, a folder's fewer than 248 (room for an 8.3 name).
  static constexpr std::size_t kMaxPath = 260;
  static constexpr std::size_t kMaxFolderPath = 248;
  // The path of the last call refused for passing them.
  std::string refusedAsTooLong;

  struct Node;
  struct OpenState;

 private:
  friend class FakeFile;
  std::string key(const std::string& path) const;
  Node* find(const std::string& path);
  bool parentExists(const std::string& path);
  // Says whether `path` may go from oldSize to newSize bytes, and notes it.
  bool fits(std::int64_t oldSize, std::int64_t newSize, const std::string& path);
  std::string fullPath(const std::string& path) const;
  bool tooLong(const std::string& path, std::size_t limit);

  using Nodes = std::map<std::string, std::shared_ptr<Node>>;
  struct Range {
    Nodes::iterator first, last;
    Nodes::iterator begin() const { return first; }
    Nodes::iterator end() const { return last; }
    bool empty() const { return first == last; }
  };
  // The nodes whose keys start with `prefix`: neighbours in the sorted map,
  // so that a folder's look at its contents costs what they are, not the disk.
  Range below(const std::string& prefix);

  Nodes nodes_;  // by upper-cased normalised path
  // What all files hold together, kept as they change: summed at every
  // write, it made a product of n files cost n² in the fake.
  std::int64_t usedBytes_ = 0;
  std::string current_ = "C:\\";
  std::vector<std::string> atReboot_;
};

}  // namespace hx::fakes
