// The file system through the kernel's "A" functions.
#pragma once

#include "platform/file_system.h"

namespace hx::win32 {

// Paths go to the "A" functions as they are, so their bytes are read in the process's ANSI code
// page. Methods returning bool give false both for "no" and for a call that failed, so false from
// isReadOnly() does not prove that the file exists.
class Win32FileSystem : public platform::FileSystem {
 public:
  bool fileExists(const std::string& path) override;
  bool folderExists(const std::string& path) override;
  bool createFolderPath(const std::string& path) override;
  bool createNewFolder(const std::string& path) override;
  bool removeFolder(const std::string& path) override;
  bool deleteFile(const std::string& path) override;
  bool copyFile(const std::string& source, const std::string& dest, bool failIfExists) override;
  bool moveFile(const std::string& from, const std::string& to) override;
  bool deleteFileAtReboot(const std::string& path) override;
  bool isLink(const std::string& path) override;
  // Never returns null: a failure throws with the system's code. The file closes its handle when
  // destroyed and keeps no reference to this object.
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode,
                                       platform::Share share) override;
  std::vector<std::string> findFiles(const std::string& mask) override;
  std::vector<platform::FolderEntry> listFolder(const std::string& folder) override;
  std::string currentFolder() override;
  bool setCurrentFolder(const std::string& path) override;
  bool isReadOnly(const std::string& path) override;
  std::optional<std::int64_t> fileSize(const std::string& path) override;
  bool setReadOnly(const std::string& path, bool readOnly) override;
};

}  // namespace hx::win32
