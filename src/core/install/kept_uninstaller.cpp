#include "install/kept_uninstaller.h"

#include "install/accept_destination.h"
#include "platform/retry.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::install {
namespace {

// The batch file waits five seconds for the uninstaller to end and tries
// its deletions for ten more.
constexpr int kEndedUninstallTries = 200;
constexpr unsigned kEndedUninstallPauseMs = 100;

}  // namespace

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

bool WaitForEndedUninstall(platform::Platform& platform, const std::string& folder) {
  const std::string batch = text::withTrailingBackslash(folder) + "uninstall.bat";
  bool gone = false;
  BestEffort([&] {
    gone = platform::retryBounded(platform.system, kEndedUninstallTries, kEndedUninstallPauseMs,
                                  [&] { return !platform.files.fileExists(batch); });
  });
  return gone;
}

std::optional<KeptUninstaller> MakeKeptUninstallerFolder(platform::Platform& platform, const std::string& productName) {
  auto& files = platform.files;
  std::string commonFiles;
  BestEffort([&] { commonFiles = platform.system.commonFilesFolder(); });
  if (commonFiles.empty() || !files.folderExists(commonFiles)) return std::nullopt;
  KeptUninstaller kept;
  kept.folder = KeptUninstallerFolder(commonFiles, productName);
  WaitForEndedUninstall(platform, kept.folder);
  kept.logFile = kept.folder + "uninstall.log";
  const std::string bare = text::withoutTrailingBackslash(kept.folder);
  bool made = false;
  BestEffort([&] {
    // Only what lies below Common Files is ever setup's own. The product's
    // folder always is, also when an uninstall that has just ended has yet
    // to remove it: recorded each time, it goes with the last uninstall.
    const auto missing = files.missingFolders(bare);
    if (!missing.empty() && missing.front().size() < bare.size() && missing.front().size() > commonFiles.size())
      kept.foldersMade.push_back(missing.front());
    made = files.createFolderPath(bare);
    kept.foldersMade.push_back(bare);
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
