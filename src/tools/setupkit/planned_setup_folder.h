// The setup folder a build is about to write, seen through the file-system
// interface, so that setup's own checks can judge it before a byte is written.
#pragma once

#include <map>
#include <string>

#include "platform/file_system.h"

namespace hx::setupkit {

// Read-only: a named file "exists" in `folder` and opens as its source file.
class PlannedSetupFolder : public platform::FileSystem {
 public:
  // `folder` ends with a backslash.
  PlannedSetupFolder(platform::FileSystem& host, std::string folder);

  // `source`: the file whose bytes the name will hold; empty for a pack,
  // which exists but is not read by the checks.
  void add(const std::string& name, const std::string& source);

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
  bool setReadOnly(const std::string& path, bool readOnly) override;

 private:
  // The entry for a path directly in the folder, or null.
  const std::pair<const std::string, std::string>* entry(const std::string& path) const;

  platform::FileSystem& host_;
  std::string folderUpper_;
  std::map<std::string, std::string> sources_;  // by upper-cased name
};

}  // namespace hx::setupkit
