#include "install/rollback.h"

#include <set>

#include "uninstall/uUninstall.h"
#include "uninstlog/log_line.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::install {
namespace {

using uninstall::UndoAction;

// A file, folder or key by what it names: the same one whatever the letter
// case, a trailing backslash of a folder or a leading one of a key.
std::string identity(const UndoAction& action) {
  std::string path = action.path;
  if (action.kind == UndoAction::Kind::DeleteKey && !path.empty() && path.front() == '\\') path.erase(0, 1);
  if (action.kind == UndoAction::Kind::RemoveFolder) path = text::withoutTrailingBackslash(path);
  const char kind = action.kind == UndoAction::Kind::DeleteFile     ? 'F'
                    : action.kind == UndoAction::Kind::RemoveFolder ? 'D'
                                                                    : 'K';
  return std::string(1, kind) + std::to_string(static_cast<std::uint32_t>(action.root)) + '\t' + text::upperAscii(path);
}

bool removesSomething(const UndoAction& action) {
  return action.kind == UndoAction::Kind::DeleteFile || action.kind == UndoAction::Kind::RemoveFolder ||
         action.kind == UndoAction::Kind::DeleteKey;
}

// The files, folders and keys the log recorded before this run, read the
// way the uninstaller reads them; lines it would pass over are passed over.
std::set<std::string> recordedBefore(const std::string& earlierLog) {
  std::set<std::string> recorded;
  for (const auto& line : text::splitLines(earlierLog)) {
    if (line.empty()) continue;
    BestEffort([&] {
      const uninstlog::LogLine entry = uninstlog::parseLine(line);
      const int step = uninstall::KindClass(entry.kind);
      if (step >= uninstall::kStepCount) return;
      const UndoAction action = uninstall::ActionFor(static_cast<uninstall::TUninstallStep>(step), entry);
      if (removesSomething(action)) recorded.insert(identity(action));
    });
  }
  return recorded;
}

// Undoes what the run recorded in its log since the confirmation, as the
// uninstaller would; the writer is closed first. Without this run's part of
// the log, the confirmation's journal takes back the registration at least
// (the uninstaller and the Add/Remove Programs entry).
void undoRecorded(InstallContext& context, ConfirmedDestination& run,
                  const std::function<void(int percent)>& progress) {
  auto& files = context.platform.files;
  // The writer holds the log exclusively; it must be closed to be read.
  context.state.UninstallLog.reset();
  // The unpacker works from inside the destination; a process's current
  // folder cannot be removed.
  if (!context.setupFolder.empty()) BestEffort([&] { files.setCurrentFolder(context.setupFolder); });

  // The kept log, where there is one: the installation folder's copy may
  // have been changed by another user while the run went on.
  const std::string logFile = run.kept ? run.kept->logFile : run.logFile;
  const std::string earlier = (run.kept ? run.kept->base : run.earlierLog).value_or("");
  std::optional<uninstall::THXUninstall> engine;
  try {
    const std::string bytes = files.readAll(logFile);
    engine.emplace(context.platform, logFile, bytes.size() > earlier.size() ? bytes.substr(earlier.size()) : "");
  } catch (const std::exception& e) {
    context.trace("Rollback: " + logFile + ": " + e.what());
    run.changes.TakeBack();
    return;
  }
  const std::set<std::string> earlierOwn = recordedBefore(earlier);
  engine->Leave([&](const UndoAction& action) {
    return removesSomething(action) && earlierOwn.count(identity(action)) > 0;
  });
  // A file in use stays for good: deleting it at the next start could
  // hit the next installation into the same folder.
  engine->DeleteInUseAtRestart = false;
  engine->OnLeft = [&](const UndoAction& action) { context.trace("Rollback: could not " + uninstall::Describe(action)); };
  if (progress)
    engine->OnProgress = [&](int percent, uninstall::TUninstallStep step) {
      progress((static_cast<int>(step) * 100 + percent) / uninstall::kStepCount);
    };
  engine->RunSteps();
}

// Parent keys made for the registration, when nothing is left in them.
void removeKeysOnTheWay(InstallContext& context, const ConfirmedDestination& run) {
  auto& registry = context.platform.registry;
  for (auto it = run.keysOnTheWay.rbegin(); it != run.keysOnTheWay.rend(); ++it)
    BestEffort([&] {
      if (registry.keyExists(it->first, it->second) && registry.subKeyNames(it->first, it->second).empty())
        registry.deleteKeyTree(it->first, it->second);
    });
}

// The folder and the parents setup made for it, children first.
void removeFoldersMade(InstallContext& context, const ConfirmedDestination& run) {
  auto& files = context.platform.files;
  std::vector<std::string> folders = run.foldersOnTheWay;
  if (folders.empty()) folders.push_back(run.folder);
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    const std::string folder = text::withoutTrailingBackslash(*it);
    bool gone = false;
    BestEffort([&] {
      files.removeFolder(folder);
      gone = !files.folderExists(folder);
    });
    if (!gone) context.trace("Rollback: could not remove folder " + folder);
  }
}

}  // namespace

void TakeBackConfirmation(InstallContext& context, TakeBackExtent extent,
                          const std::function<void(int percent)>& progress) {
  auto& files = context.platform.files;
  if (!context.confirmed) {
    // A writer without a confirmation recorded nothing that stays.
    if (auto& log = context.state.UninstallLog) {
      log->DeleteOnDestroy = true;
      log->DeleteKeptOnDestroy = true;
      log.reset();
    }
    return;
  }
  const bool wholeRun = extent == TakeBackExtent::WholeRun;
  ConfirmedDestination run = std::move(*context.confirmed);
  context.confirmed.reset();
  if (wholeRun) {
    context.trace("Rollback: " + run.folder);
    undoRecorded(context, run, progress);
  } else {
    run.changes.TakeBack();
  }
  // The bytes of the files the run wrote over, and the counts it changed:
  // the log knows neither.
  if (run.backup)
    for (const auto& left : run.backup->PutBack()) context.trace("Rollback: could not put back " + left);
  if (wholeRun) removeKeysOnTheWay(context, run);

  // The log exactly as it was, first line included, or none. Before the
  // page is confirmed again the writer is still open: closing, it deletes a
  // log that was not there before (retrying as it does for a file held
  // open for a moment).
  if (!wholeRun) {
    if (auto& log = context.state.UninstallLog) {
      log->DeleteOnDestroy = !run.earlierLog;
      log.reset();
    }
    if (run.earlierLog) BestEffort([&] { files.writeAll(run.logFile, *run.earlierLog); });
  } else {
    bool logBack = false;
    BestEffort([&] {
      if (run.earlierLog)
        files.writeAll(run.logFile, *run.earlierLog);
      else if (files.fileExists(run.logFile))
        files.deleteFile(run.logFile);
      logBack = run.earlierLog || !files.fileExists(run.logFile);
    });
    if (!logBack) context.trace("Rollback: could not restore " + run.logFile);
  }
  if (run.kept) PutKeptBack(files, *run.kept);
  if (wholeRun && run.created) removeFoldersMade(context, run);
  if (progress) progress(100);
}

}  // namespace hx::install
