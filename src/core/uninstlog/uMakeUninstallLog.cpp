#include "uninstlog/uMakeUninstallLog.h"

#include <cstdint>

#include "platform/error.h"
#include "platform/retry.h"
#include "uninstlog/log_line.h"
#include "uninstlog/uUninstallConst.h"
#include "util/text.h"

namespace hx::uninstlog {
namespace {

using platform::RootKey;

// A log that cannot be deleted (held open by a scanner, say) is given about
// a second; setup must still be able to end.
constexpr int kDeleteAttempts = 50;
constexpr unsigned kDeletePauseMs = 20;

std::string invalidRootKey(RootKey root) {
  return "Invalid registry RootKey: " +
         std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(root)));
}

// Takes back a change whose record could not be written; the record's own
// failure is the one to report.
template <class Undo>
void takeBack(Undo&& undo) noexcept {
  try {
    undo();
  } catch (...) {
  }
}

char keyCreatedKind(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return ukKeyCreatedHKCR;
    case RootKey::CurrentUser: return ukKeyCreatedHKCU;
    case RootKey::LocalMachine: return ukKeyCreatedHKLM;
    default: throw Error(invalidRootKey(root));
  }
}

char valueKind(RootKey root, bool keepOldText) {
  switch (root) {
    case RootKey::ClassesRoot: return keepOldText ? ukValueChangedHKCR : ukValueExtendedHKCR;
    case RootKey::CurrentUser: return keepOldText ? ukValueChangedHKCU : ukValueExtendedHKCU;
    case RootKey::LocalMachine: return keepOldText ? ukValueChangedHKLM : ukValueExtendedHKLM;
    default: throw Error(invalidRootKey(root));
  }
}

}  // namespace

THXMakeUninstallLog::THXMakeUninstallLog(platform::Platform& platform, const std::string& dir,
                                         const std::string& productName, const std::string& productVersion,
                                         bool logDestination, TraceLine writeTrace)
    : platform_(platform),
      writeTrace_(std::move(writeTrace)),
      logFileName_(text::withTrailingBackslash(dir) + "uninstall.log") {
  logStream_ = platform_.files.openForAppend(logFileName_, platform::Share::Exclusive);
  WriteEntry(ukHeader, productName, productVersion, platform_.system.localDateTimeText());
  if (logDestination) WriteEntry(ukFolder, dir);
}

THXMakeUninstallLog::~THXMakeUninstallLog() {
  logStream_.reset();
  if (!DeleteOnDestroy) return;
  try {
    platform::retryBounded(platform_.system, kDeleteAttempts, kDeletePauseMs, [&] {
      return !platform_.files.fileExists(logFileName_) || platform_.files.deleteFile(logFileName_);
    });
  } catch (...) {
    // A destructor must not throw; the log file then stays behind.
  }
}

void THXMakeUninstallLog::WriteEntry(char kind, const std::string& field1, const std::string& field2,
                                     const std::string& field3) {
  WriteEntry(LogLine{kind, field1, field2, field3});
}

void THXMakeUninstallLog::WriteEntry(const LogLine& entry) {
  const std::string line = formatLine(entry);
  std::lock_guard<std::mutex> guard(logLock_);
  try {
    logStream_->seekToEnd();
    logStream_->write(line.data(), line.size());
  } catch (const PlatformError& e) {
    throw ELogWriteError(e.what());
  }
}

void THXMakeUninstallLog::AddFile(const std::string& fileName) { WriteEntry(ukFile, fileName); }

std::vector<std::string> THXMakeUninstallLog::MissingFolders(const std::string& path) {
  return platform_.files.missingFolders(path);
}

bool THXMakeUninstallLog::CreateFolder(const std::string& dir) {
  if (platform_.files.folderExists(dir)) return true;
  const auto missing = MissingFolders(dir);
  const bool made = platform_.files.createFolderPath(dir);
  // Folders made before a deeper one failed are setup's too: the uninstaller
  // must find them in the log.
  std::vector<std::string> unrecorded;
  for (const auto& folder : missing)
    if (made || platform_.files.folderExists(folder)) unrecorded.push_back(folder);
  for (std::size_t i = 0; i < unrecorded.size(); ++i) {
    try {
      WriteEntry(ukFolder, unrecorded[i]);
    } catch (...) {
      // A folder the log cannot name would outlive the uninstaller.
      for (std::size_t j = unrecorded.size(); j-- > i;)
        takeBack([&] { platform_.files.removeFolder(text::withoutTrailingBackslash(unrecorded[j])); });
      throw;
    }
  }
  return made;
}

bool THXMakeUninstallLog::OpenKey(platform::RegistryAccess* registry, const std::string& key, bool canCreate) {
  if (!registry) throw Error("Registry is nil");
  currentKey_ = key;
  const bool existed = registry->keyExists(key);
  if (!registry->openKey(key, canCreate)) return false;
  // Opened without creating, the key was there before: recording it as
  // created would let the uninstaller delete a key that is not ours.
  if (!existed && canCreate) {
    try {
      WriteEntry(keyCreatedKind(registry->rootKey()), key);
    } catch (...) {
      // A key the log cannot name would outlive the uninstaller.
      takeBack([&] {
        const std::string made = "\\" + registry->currentPath();
        registry->closeKey();
        registry->deleteKey(made);
      });
      throw;
    }
  }
  return true;
}

void THXMakeUninstallLog::WriteStringValue(platform::RegistryAccess* registry, bool keepOldText,
                                           const std::string& name, const std::string& value,
                                           const std::string& addedText) {
  if (!registry) throw Error("Registry is nil");
  const char kind = valueKind(registry->rootKey(), keepOldText);
  // An empty old text cannot tell a missing value from an empty one; the
  // uninstaller deletes a value that setup brought into being.
  const bool existed = registry->valueExists(name);
  const std::string oldText = registry->readString(name);
  registry->writeString(name, value);
  LogLine entry{kind, currentKey_, name, keepOldText ? oldText : addedText};
  entry.valueWasMissing = !existed;
  try {
    WriteEntry(entry);
  } catch (...) {
    // A change the log cannot hold is taken back: the uninstaller could not.
    takeBack([&] {
      if (existed)
        registry->writeString(name, oldText);
      else
        registry->deleteValue(name);
    });
    throw;
  }
}

void THXMakeUninstallLog::RegisterHelpFiles(const std::string& toolPath, const std::string& commandFile) {
  try {
    if (!platform_.files.fileExists(toolPath) || !platform_.files.fileExists(commandFile)) return;
    const std::string parameters = "-r -q cmdfile=" + text::quoted(commandFile);
    if (writeTrace_) writeTrace_("RegisterHelpFiles: line = " + toolPath + "\r\nparams =  " + parameters);
    platform_.shell.open(toolPath, parameters, "", platform::ShowWindow::Hidden, 0);
    WriteEntry(ukHelp, toolPath, commandFile);
  } catch (...) {
    // Help that cannot be registered must not stop the installation.
  }
}

bool HXCopyFile(platform::FileSystem& files, THXMakeUninstallLog* uninstallLog, const std::string& source,
                const std::string& dest, bool failIfExists) {
  // Replaced like the unpacker's targets: a read-only file in the way is
  // an earlier copy, not a reason to keep the old version.
  const bool wasReadOnly = !failIfExists && files.fileExists(dest) && files.isReadOnly(dest);
  if (wasReadOnly) files.setReadOnly(dest, false);
  if (!files.copyFile(source, dest, failIfExists)) {
    if (wasReadOnly) files.setReadOnly(dest, true);
    return false;
  }
  if (!uninstallLog) throw Error("Log file does not exist - HXCopyFile");
  try {
    uninstallLog->AddFile(dest);
  } catch (...) {
    // A file the log cannot name would outlive the uninstaller.
    takeBack([&] { files.deleteFile(dest); });
    throw;
  }
  return true;
}

}  // namespace hx::uninstlog
