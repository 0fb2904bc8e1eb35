// The file-system interface on a POSIX host: Windows-style paths in an 8-bit
// code page are mapped to the host's UTF-8 paths (backslashes become slashes)
// and names are looked up without regard to ASCII letter case, as Windows does.
#pragma once

#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "util/code_page.h"

namespace hx::posix {

class PosixFileSystem : public platform::FileSystem {
 public:
  struct Options {
    int codePage = 1252;
    // Set: findFiles refuses a host name the code page cannot hold; clear:
    // such characters come back as '?', as the Windows ANSI calls give them.
    bool strictNames = false;
  };

  PosixFileSystem();
  explicit PosixFileSystem(Options options);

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
  std::unique_ptr<platform::File> open(const std::string& path, platform::OpenMode mode,
                                       platform::Share share) override;
  std::vector<std::string> findFiles(const std::string& mask) override;
  std::vector<platform::FolderEntry> listFolder(const std::string& folder) override;
  std::string currentFolder() override;
  bool setCurrentFolder(const std::string& path) override;
  bool isReadOnly(const std::string& path) override;
  std::optional<std::int64_t> fileSize(const std::string& path) override;
  bool setReadOnly(const std::string& path, bool readOnly) override;

  // The host path a Windows-style path stands for; raises PlatformError for
  // a drive-letter path, which has no meaning here.
  std::string hostPath(const std::string& path) const;
  // The Windows-style path of a host path; raises when the code page cannot hold it.
  std::string fromHost(const std::string& hostPath) const;

 private:
  // The existing host path that matches without letter case, or the mapped
  // path itself when nothing matches.
  std::string resolve(const std::string& path) const;
  // resolve() with what stat() says of the result, which the lookup has
  // mostly learnt already: asking again would cost a call per question.
  struct Located {
    std::string host;
    bool exists = false;
    struct stat st {};
  };
  Located locate(const std::string& path) const;
  std::string nameFromHost(const std::string& name, const std::string& folder) const;
  // The name in `folder` that equals `name` without ASCII letter case, if any.
  std::string findNoCase(const std::string& folder, const std::string& name) const;
  // The same, given the folder's stat() result.
  std::string findNoCase(const std::string& folder, const std::string& name, const struct stat& folderStat) const;
  // Brings the listing of the folder holding `hostPath` up to date after we
  // created (or removed) that name ourselves.
  void noteChange(const std::string& hostPath, bool created) const;

  // Listings of folders by upper-cased name, so that looking up many new
  // names in one folder does not list it again each time; a listing is
  // trusted while the folder's change time and identity stay the same.
  struct Listing {
    long long seconds = -1, nanoseconds = 0;
    unsigned long long inode = 0;
    std::map<std::string, std::string> byUpperName;
  };
  mutable std::mutex listingsMutex_;
  mutable std::map<std::string, Listing> listings_;

  Options options_;
  text::CodePage codePage_;
};

}  // namespace hx::posix
