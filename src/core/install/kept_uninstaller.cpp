#include "install/kept_uninstaller.h"

#include "install/product_registration.h"
#include "platform/retry.h"
#include "uninstlog/per_user_places.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::install {
namespace {

void RemoveKeptFolders(platform::FileSystem& files, const KeptUninstaller& kept) {
  for (auto it = kept.foldersMade.rbegin(); it != kept.foldersMade.rend(); ++it)
    BestEffort([&] { files.removeFolder(text::withoutTrailingBackslash(*it)); });
}

// The batch file waits five seconds for the uninstaller to end and tries
// its deletions for ten more.
constexpr int kEndedUninstallTries = 200;
constexpr unsigned kEndedUninstallPauseMs = 100;

}  // namespace

std::string KeptUninstallerFolder(const std::string& commonFiles, const std::string& productName) {
  return text::withTrailingBackslash(commonFiles) + kPublisher + "\\" + uninstlog::ProductFolderName(productName) +
         "\\";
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
    // The publisher's folder and the product's are always setup's own,
    // also when an earlier installation (or an uninstall that has just
    // ended and has yet to remove them) made them: recorded each time, they
    // go with the last uninstall that leaves them empty.
    made = files.createFolderPath(bare);
    kept.foldersMade = {text::folderPart(bare), bare};
  });
  if (!made) {
    RemoveKeptFolders(files, kept);
    return std::nullopt;
  }
  return kept;
}

void PutKeptBack(platform::FileSystem& files, const KeptUninstaller& kept) {
  BestEffort([&] {
    if (kept.earlierLog)
      files.writeAll(kept.logFile, *kept.earlierLog);
    else if (files.fileExists(kept.logFile))
      files.deleteFile(kept.logFile);
  });
  RemoveKeptFolders(files, kept);
}

}  // namespace hx::install
