// An in-memory file system with Windows path rules: backslashes, drive roots
// ("C:\\" exists from the start), names compared without letter case, share
// modes enforced between open files, and fault injection.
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
  bool removeFolder(const std::string& path) override;
  bool deleteFile(const std::string& path) override;
  bool copyFile(const std::string& source, const std::string& dest, bool failIfExists) override;
  bool deleteFileAtReboot(const std::string& path) override;
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode,
                                       platform::Share share) override;
  std::vector<std::string> findFiles(const std::string& mask) override;
  std::vector<platform::FolderEntry> listFolder(const std::string& folder) override;
  std::string currentFolder() override;
  bool setCurrentFolder(const std::string& path) override;
  bool isReadOnly(const std::string& path) override;
  bool setReadOnly(const std::string& path, bool readOnly) override;

  // Test set-up and inspection.
  void addDrive(char letter);
  void addFile(const std::string& path, const std::string& bytes = "");  // creates parents
  void addFolder(const std::string& path) { createFolderPath(path); }
  // A folder that lists as a link; it is created with its parents.
  void addFolderLink(const std::string& path);
  std::string contents(const std::string& path);
  // Every path, files and folders, with the spelling they were created with.
  std::vector<std::string> allPaths() const;
  const std::vector<std::string>& scheduledAtReboot() const { return atReboot_; }

  Faults faults;
  // The disk's size: a write or copy that would make all files together
  // larger fails as on a full disk, writing nothing. Negative: no limit.
  std::int64_t quotaBytes = -1;
  std::int64_t usedBytes() const;

  struct Node;
  struct OpenState;

 private:
  friend class FakeFile;
  std::string key(const std::string& path) const;
  Node* find(const std::string& path);
  bool parentExists(const std::string& path);
  bool fits(std::int64_t oldSize, std::int64_t newSize) const;

  std::map<std::string, std::shared_ptr<Node>> nodes_;  // by upper-cased normalised path
  std::string current_ = "C:\\";
  std::vector<std::string> atReboot_;
};

}  // namespace hx::fakes
