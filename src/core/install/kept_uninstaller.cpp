#include "install/kept_uninstaller.h"

#include "install/accept_destination.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::install {

std::string KeptUninstallerFolder(const std::string& commonFiles, const std::string& productName) {
  std::string name;
  for (const char c : productName)
    name += (static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
                ? '_'
                : c;
  // Windows drops trailing dots and blanks from a folder's name.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.empty()) name = "_";
  return text::withTrailingBackslash(commonFiles) + kPublisher + "\\" + name + "\\";
}

std::optional<KeptUninstaller> MakeKeptUninstallerFolder(platform::Platform& platform, const std::string& productName) {
  auto& files = platform.files;
  std::string commonFiles;
  BestEffort([&] { commonFiles = platform.system.commonFilesFolder(); });
  if (commonFiles.empty() || !files.folderExists(commonFiles)) return std::nullopt;
  KeptUninstaller kept;
  kept.folder = KeptUninstallerFolder(commonFiles, productName);
  kept.logFile = kept.folder + "uninstall.log";
  const std::string bare = text::withoutTrailingBackslash(kept.folder);
  bool made = false;
  BestEffort([&] {
    // Only what lies below Common Files is ever setup's own.
    for (const auto& missing : files.missingFolders(bare))
      if (missing.size() > commonFiles.size()) kept.foldersMade.push_back(missing);
    made = files.createFolderPath(bare);
  });
  if (!made) {
    RemoveKeptFolders(files, kept);
    return std::nullopt;
  }
  return kept;
}

void RemoveKeptFolders(platform::FileSystem& files, const KeptUninstaller& kept) {
  for (auto it = kept.foldersMade.rbegin(); it != kept.foldersMade.rend(); ++it)
    BestEffort([&] { files.removeFolder(text::withoutTrailingBackslash(*it)); });
}

}  // namespace hx::install
