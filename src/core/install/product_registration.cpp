#include "install/product_registration.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <cstdint>

#include "build_settings.h"
#include "install/kept_uninstaller.h"
#include "install/product_folder.h"
#include "install/recorded_changes.h"
#include "install/rollback.h"
#include "platform/error.h"
#include "uninstlog/log_entries.h"
#include "uninstlog/log_line.h"
#include "uninstlog/uMakeUninstallLog.h"
#include "uninstlog/uUninstallConst.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::install {
namespace {

using platform::RootKey;

constexpr const char* kUninstallKeyPrefix = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

bool sameFolder(const std::string& a, const std::string& b) {
  return text::equalsNoCase(text::withTrailingBackslash(a), text::withTrailingBackslash(b));
}

// Registry writes of one confirmation, recorded in the log and in the
// confirmation's journal so that it can be taken back.
class ConfirmationRegistry {
 public:
  ConfirmationRegistry(InstallContext& context, ConfirmedDestination& confirmation, RootKey root)
      : recorded_(*context.state.UninstallLog, &confirmation.changes),
        registry_(context.platform.registry, root),
        confirmation_(confirmation),
        root_(root) {}

  bool openKey(const std::string& key) {
    for (std::size_t at = key.find('\\', 1); at != std::string::npos; at = key.find('\\', at + 1)) {
      const std::string parent = key.substr(0, at);
      if (!registry_.keyExists(parent)) confirmation_.keysOnTheWay.emplace_back(root_, parent);
    }
    return recorded_.OpenKey(&registry_, key, true);
  }
  void write(const std::string& name, const std::string& value) {
    recorded_.WriteStringValue(&registry_, true, name, value, "");
  }
  void writeNumber(const std::string& name, std::uint32_t value) {
    recorded_.WriteDwordValue(&registry_, name, value);
  }
  void closeKey() { registry_.closeKey(); }

 private:
  uninstlog::RecordingRegistry recorded_;
  platform::RegistryAccess registry_;
  ConfirmedDestination& confirmation_;
  RootKey root_;
};

// The log records `file` as one of setup's.
bool RecordsFile(const std::string& log, const std::string& file) {
  for (const auto& line : text::splitLines(log)) {
    if (line.empty() || line[0] != uninstlog::ukFile) continue;
    bool same = false;
    BestEffort([&] { same = text::equalsNoCase(uninstlog::parseLine(line).field1, file); });
    if (same) return true;
  }
  return false;
}

// Both logs start alike: from the kept one when it is this folder's, since
// the folder's own may have been changed by anyone since; else from the
// folder's own (an installation made without the rights), or from nothing
// (a kept log of an installation elsewhere, whose entry this one replaces).
void StartKeptLog(platform::FileSystem& files, const ConfirmedDestination& journal, KeptUninstaller& kept) {
  if (files.fileExists(kept.logFile)) kept.earlierLog = files.readAll(kept.logFile);
  const bool thisFolders = kept.earlierLog && RecordsFile(*kept.earlierLog, journal.logFile);
  kept.base = thisFolders ? kept.earlierLog : journal.earlierLog;
  if (thisFolders)
    files.writeAll(journal.logFile, *kept.earlierLog);
  else if (journal.earlierLog)
    files.writeAll(kept.logFile, *journal.earlierLog);
  else if (kept.earlierLog)
    files.writeAll(kept.logFile, "");
}

// Puts both logs back as they were after a failed start.
void RestoreLogs(platform::FileSystem& files, const ConfirmedDestination& journal) {
  BestEffort([&] {
    if (!journal.earlierLog)
      files.deleteFile(journal.logFile);
    else
      files.writeAll(journal.logFile, *journal.earlierLog);
  });
  if (journal.kept) PutKeptBack(files, *journal.kept);
}

// Where the run keeps the files it writes over: beside the log the
// Add/Remove Programs entry's uninstaller carries out, which the
// uninstaller, or the next setup, reads after a killed run. The kept folder
// when there is one (only administrators can write there); else the
// installation folder, whose own log that run's uninstaller trusts alike.
std::pair<std::string, std::string> BackupPlace(const ConfirmedDestination& journal) {
  if (journal.kept) return {journal.kept->folder, journal.kept->logFile};
  return {journal.folder, journal.logFile};
}

}  // namespace

void RegisterProduct(InstallContext& context, bool created) {
  auto& files = context.platform.files;
  const std::string dest = context.state.DestDir;
  std::string abandoned;  // a folder setup made for the last confirmation and no longer wants
  std::vector<std::string> foldersOnTheWay;
  // Keys the last confirmation made on the way stay after it is taken back.
  std::vector<std::pair<RootKey, std::string>> keysOnTheWay;
  if (context.confirmed) keysOnTheWay = context.confirmed->keysOnTheWay;
  if (context.confirmed && context.confirmed->created) {
    // Confirming the folder setup made a moment ago: it is still setup's own.
    if (sameFolder(context.confirmed->folder, dest)) {
      created = true;
      foldersOnTheWay = context.confirmed->foldersOnTheWay;
    } else
      abandoned = context.confirmed->folder;
  }
  TakeBackConfirmation(context, TakeBackExtent::Registration);
  if (!abandoned.empty()) BestEffort([&] { files.removeFolder(abandoned); });

  const auto& run = context.runSettings();
  ConfirmedDestination journal;
  journal.folder = dest;
  journal.created = created;
  journal.logFile = text::withTrailingBackslash(dest) + "uninstall.log";
  journal.foldersOnTheWay = foldersOnTheWay;
  journal.keysOnTheWay = keysOnTheWay;
  // Kept whole: taking the run back gives the log back exactly as it was.
  if (files.fileExists(journal.logFile)) journal.earlierLog = files.readAll(journal.logFile);
  journal.kept = MakeKeptUninstallerFolder(context.platform, run.ProductName);
  {
    // A run of this installation that was killed left the files it wrote
    // over in its backup: they go back before anything is read or written.
    // What cannot go back stays for the user (the trace names it), since
    // this run may write the same files again.
    const auto [backupParent, backupOwner] = BackupPlace(journal);
    const auto done =
        uninstlog::PutBackKilledRuns(files, backupParent, backupOwner, uninstlog::LeftOver::KeptByHand);
    for (const auto& back : done.back) context.trace("Put back after a killed run: " + back);
    for (const auto& left : done.left) context.trace("A killed run's file could not be put back: " + left);
  }
  try {
    if (journal.kept) StartKeptLog(files, journal, *journal.kept);
    context.state.UninstallLog = std::make_unique<uninstlog::THXMakeUninstallLog>(
        context.platform, dest, run.ProductName, run.ProductVersion, created,
        journal.kept ? journal.kept->folder : std::string());
    if (journal.kept) {
      auto& log = *context.state.UninstallLog;
      for (const auto& made : journal.kept->foldersMade) log.WriteEntry(uninstlog::FolderEntry(made));
      // Each uninstaller removes the other's log; its own goes last, with it.
      log.AddFile(journal.logFile);
      log.AddFile(journal.kept->logFile);
    }
  } catch (...) {
    // A log without its header would be refused by the uninstaller: leave
    // none (or the earlier one as it was), and no folder made for it.
    context.state.UninstallLog.reset();
    RestoreLogs(files, journal);
    if (created) BestEffort([&] { files.removeFolder(dest); });
    throw;
  }
  const auto [backupParent, backupOwner] = BackupPlace(journal);
  journal.backup.emplace(files, backupParent, backupOwner);
  context.confirmed.emplace(std::move(journal));
  ConfirmedDestination& record = *context.confirmed;
  uninstlog::RecordingFileSystem recordedFiles(files, context.state.UninstallLog.get(), &record.changes,
                                               &*record.backup);

  // The Add/Remove Programs entry must never name an uninstaller that is not
  // there, whatever stops setup later.
  const std::string folder = text::withTrailingBackslash(dest);
  // Copied into the installation folder and, when there is one, the kept
  // folder; the entry names the kept uninstaller when it is there.
  const auto copyInto = [&](const std::string& into, const char* name) {
    const std::string source = context.setupFolder + name;
    return files.fileExists(source) && recordedFiles.HXCopyFile(source, into + name, false);
  };
  const bool exeHere = copyInto(folder, "uninstall.exe");
  const bool iconHere = exeHere && copyInto(folder, "uninstall.ico");
  const bool exeKept = record.kept && copyInto(record.kept->folder, "uninstall.exe");
  const bool iconKept = exeKept && copyInto(record.kept->folder, "uninstall.ico");
  const std::string entryFolder = exeKept ? record.kept->folder : folder;
  const bool iconCopied = exeKept ? iconKept : iconHere;

  ConfirmationRegistry user(context, record, RootKey::CurrentUser);
  if (user.openKey("SOFTWARE\\" + run.CompanyName + "\\" + run.ProductName)) {
    user.write("InstallDir", dest);
    user.write("Version", run.ProductVersion);
    user.write("InstallationDate", context.platform.system.localDateTimeText());
    user.closeKey();
  }
  ConfirmationRegistry machine(context, record, RootKey::LocalMachine);
  if (machine.openKey(kUninstallKeyPrefix + run.ProductName)) {
    machine.write("DisplayIcon", entryFolder + (iconCopied ? "uninstall.ico" : "uninstall.exe"));
    machine.write("DisplayName", run.ProductName);
    machine.write("DisplayVersion", run.ProductVersion);
    // The settings' maker where they name one; the folder of the kept
    // uninstaller keeps kPublisher, which every earlier installation used.
    machine.write("Publisher", run.CompanyName.empty() ? std::string(kPublisher) : run.CompanyName);
    // Unquoted, a path with blanks lets Windows start C:\Program.exe instead.
    machine.write("UninstallString", "\"" + entryFolder + "uninstall.exe\"");
    // What deployment tools start to remove the product without a question.
    machine.write("QuietUninstallString", "\"" + entryFolder + "uninstall.exe\" /VERYSILENT");
    machine.write("InstallLocation", dest);
    machine.write("URLInfoAbout", build::kVendorUrl);
    machine.write("URLUpdateInfo", build::kVendorUrl);
    machine.write("HelpLink", build::kVendorUrl);
    machine.write("InstallDate", context.platform.system.localDate());
    // The product line, by which the next release finds this one to remove.
    if (!run.UpgradeCode.empty()) machine.write("UpgradeCode", run.UpgradeCode);
    // There is nothing to modify or repair: the buttons would run the uninstaller.
    machine.writeNumber("NoModify", 1);
    machine.writeNumber("NoRepair", 1);
    machine.closeKey();
  }
}

void RecordEstimatedSize(InstallContext& context) {
  auto* log = context.state.UninstallLog.get();
  if (!log) return;
  auto& files = context.platform.files;
  std::uint64_t bytes = 0;
  // A file written twice (over an earlier copy of the run's own) counts
  // once. A file that cannot be measured (gone) only makes the figure
  // smaller; asked without opening it, which cost more than its writing.
  log->ForEachWrittenFile([&](std::string_view file) {
    if (const auto size = files.fileSize(std::string(file))) bytes += static_cast<std::uint64_t>(*size);
  });
  const auto kilobytes = static_cast<std::uint32_t>(std::min<std::uint64_t>((bytes + 1023) / 1024, 0xFFFFFFFFu));
  try {
    uninstlog::RecordingRegistry recorded(*log);
    platform::RegistryAccess registry(context.platform.registry, RootKey::LocalMachine);
    if (!recorded.OpenKey(&registry, kUninstallKeyPrefix + context.runSettings().ProductName, false)) return;
    recorded.WriteDwordValue(&registry, "EstimatedSize", kilobytes);
  } catch (const PlatformError&) {
    // The entry without its size is still complete; the log's own failure
    // is no PlatformError and ends the run.
  }
}

void RegisterFileAssociation(InstallContext& context, const setup::TSetupSettings& product) {
  // Either empty would write the default value of HKEY_CLASSES_ROOT itself.
  if (product.FileExt.empty() || product.FileTypeRegStr.empty()) return;
  if (!context.state.UninstallLog) throw Error("Log file does not exist - RegisterFileAssociation");
  uninstlog::RecordingRegistry recorded(*context.state.UninstallLog);
  // The icon and the program lie where the product's shared pack was
  // unpacked: its own folder. In a set DestDir at Finish is the chosen top
  // folder, or whichever product's folder help registration left in it, so
  // it would name files that are not there.
  const std::string folder = ProductFolder(context, product);
  platform::RegistryAccess registry(context.platform.registry, RootKey::ClassesRoot);
  const std::string type = "\\" + product.FileTypeRegStr;
  if (!recorded.OpenKey(&registry, "\\" + product.FileExt, true)) return;
  recorded.WriteStringValue(&registry, true, "", product.FileTypeRegStr, "");
  if (!recorded.OpenKey(&registry, type, true)) return;
  recorded.WriteStringValue(&registry, true, "", product.FileTypeTitle, "");
  if (recorded.OpenKey(&registry, type + "\\DefaultIcon", true))
    recorded.WriteStringValue(&registry, true, "", folder + "\\" + product.DefaultIcon, "");
  if (recorded.OpenKey(&registry, type + "\\Shell\\Open\\Command", true))
    recorded.WriteStringValue(&registry, true, "", "\"" + folder + "\\" + product.OpenCommand, "");
}

}  // namespace hx::install
