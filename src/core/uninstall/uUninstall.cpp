#include "uninstall/uUninstall.h"

#include "uninstlog/shared_count.h"

#include <algorithm>

#include "platform/error.h"
#include "platform/retry.h"
#include "uninstall/batch_file.h"
#include "uninstall/per_user_removal.h"
#include "uninstlog/log_line.h"
#include "uninstlog/run_backup.h"
#include "uninstlog/shared_count.h"
#include "uninstlog/uUninstallConst.h"
#include "util/text.h"

namespace hx::uninstall {

using namespace hx::uninstlog;
using platform::RegistryAccess;
using platform::RootKey;

namespace {
// A tool that hangs must not keep the uninstallation from going on.
constexpr unsigned kHelpToolWaitMs = 30000;
// Setup closing, or a virus scanner looking at the new file, holds the log
// for a moment after the uninstaller starts; a log that stays locked is
// reported after about two seconds.
constexpr int kLogOpenAttempts = 20;
constexpr unsigned kLogOpenPauseMs = 100;

// Opened exclusively so that a second uninstaller (or a running setup)
// cannot work on the same log. A log that is there but held by another
// program is tried again for a while; the error of the last try (or of the
// first, for a missing log, which will not appear) goes to the caller
// unchanged.
std::unique_ptr<platform::File> openLogExclusively(platform::Platform& platform, const std::string& logFileName) {
  auto open = [&] {
    return platform.files.open(logFileName, platform::OpenMode::ReadWrite, platform::Share::Exclusive);
  };
  std::unique_ptr<platform::File> stream;
  platform::retryBounded(platform.system, kLogOpenAttempts - 1, kLogOpenPauseMs, [&] {
    try {
      stream = open();
      return true;
    } catch (const PlatformError&) {
      return !platform.files.fileExists(logFileName);
    }
  });
  return stream ? std::move(stream) : open();
}
}  // namespace

THXUninstall::THXUninstall(platform::Platform& platform, const std::string& LogFileName, BatchWaits batchWaits)
    : platform_(platform), batchWaits_(batchWaits) {
  std::string bytes;
  {
    auto stream = openLogExclusively(platform_, LogFileName);
    try {
      bytes.resize(static_cast<std::size_t>(stream->size()));
      if (!bytes.empty()) stream->readExact(bytes.data(), bytes.size());
    } catch (const std::exception& e) {
      throw Error(std::string("Error - invalid uninstall log file: ") + "\r\n" + e.what());
    }
    Load(LogFileName, bytes);
  }
  ClassifyLines();
  OnProgress = nullptr;
}

THXUninstall::THXUninstall(platform::Platform& platform, const std::string& LogFileName, const std::string& logText)
    : platform_(platform) {
  Load(LogFileName, logText);
  ClassifyLines();
}

void THXUninstall::Load(const std::string& LogFileName, const std::string& bytes) {
  try {
    LogFolder_ = text::upperAscii(text::withTrailingBackslash(text::folderPart(LogFileName)));
    Lines_ = text::splitLines(bytes);
    ParseFirstLine();
  } catch (const std::exception& e) {
    Lines_.clear();
    throw Error(std::string("Error - invalid uninstall log file: ") + "\r\n" + e.what());
  }
}

void THXUninstall::ParseLine(int LineNum) {
  LineField1.clear();
  LineField2.clear();
  LineField3.clear();
  LineValueWasMissing = false;
  LineKind = ' ';
  const int count = static_cast<int>(Lines_.size());
  if (LineNum < 0 || LineNum >= count)
    throw Error("Error - invalid line number. LineNum = " + std::to_string(LineNum) +
                ", Count = " + std::to_string(count));
  const std::string& line = Lines_[static_cast<std::size_t>(LineNum)];
  if (line.empty()) throw Error("Error - first line is empty");
  const LogLine parsed = parseLine(line);
  LineKind = parsed.kind;
  LineField1 = parsed.field1;
  LineField2 = parsed.field2;
  LineField3 = parsed.field3;
  LineValueWasMissing = parsed.valueWasMissing;
}

void THXUninstall::ParseFirstLine() {
  ParseLine(0);
  if (LineKind != ukHeader && LineKind != ukHeaderExtended) throw Error("Error parsing first line - invalid first symbol");
  if (LineField1.empty()) throw Error("Error parsing product name");
  if (LineField2.empty()) throw Error("Error parsing product version");
  if (LineField3.empty()) throw Error("Error parsing installation date");
  HeaderLines_ = {Lines_.front()};
  ProductTitle_ = LineField1 + " " + LineField2;
  ProductCaption_ = ProductTitle_ + " (Installation Date: " + LineField3 + ")";
  Lines_.erase(Lines_.begin());
  if (Lines_.empty()) return;
  ParseLine(0);
  if (LineKind == ukFolder && text::upperAscii(text::withTrailingBackslash(LineField1)) == LogFolder_) {
    RemoveLogFolder_ = true;
    HeaderLines_.push_back(Lines_.front());
    Lines_.erase(Lines_.begin());
  }
}

void THXUninstall::ClassifyLines() {
  for (auto& actions : StepActions) actions.clear();
  LogFolderLines_.clear();
  // The log's folder and the folders above it, as the log names folders.
  std::vector<std::string> ownFolders;
  for (std::string folder = LogFolder_; folder.size() > 3;
       folder = text::folderPart(text::withoutTrailingBackslash(folder)))
    ownFolders.push_back(folder);
  if (ownFolders.empty()) ownFolders.push_back(LogFolder_);
  std::vector<bool> madeBySetup(ownFolders.size(), false);
  madeBySetup[0] = RemoveLogFolder_;
  for (std::size_t i = 0; i < Lines_.size(); ++i) {
    // An empty line records nothing; it must not keep the other entries
    // from being undone.
    if (Lines_[i].empty()) continue;
    ParseLine(static_cast<int>(i));
    LogLine entry{LineKind, LineField1, LineField2, LineField3};
    entry.valueWasMissing = LineValueWasMissing;
    const int step = KindClass(LineKind);
    if (step == usFolders) {
      // A log kept apart from the installation (where only administrators
      // can write) records its own folder among the others; the uninstaller
      // runs from there, so the batch file removes it, with those above it
      // that setup made.
      const std::string folder = text::upperAscii(text::withTrailingBackslash(LineField1));
      const auto own = std::find(ownFolders.begin(), ownFolders.end(), folder);
      if (own != ownFolders.end()) {
        madeBySetup[static_cast<std::size_t>(own - ownFolders.begin())] = true;
        LogFolderLines_.push_back(i);
        continue;
      }
    }
    if (step < kStepCount) {
      StepActions[step].push_back(ActionFor(static_cast<TUninstallStep>(step), entry));
      StepActions[step].back().line = static_cast<int>(i);
    }
  }
  // The installation folder's own log leaves the parents made on the way,
  // as it always did; only a log kept apart takes its own along.
  const bool keptApart = !RemoveLogFolder_ && madeBySetup[0];
  RemoveLogFolder_ = madeBySetup[0];
  LogFolderParents_ = 0;
  while (keptApart && static_cast<std::size_t>(LogFolderParents_) + 1 < madeBySetup.size() &&
         madeBySetup[static_cast<std::size_t>(LogFolderParents_) + 1])
    ++LogFolderParents_;
  // Folders and keys go children first: setup recorded them after their parents.
  std::reverse(StepActions[usFolders].begin(), StepActions[usFolders].end());
  std::reverse(StepActions[usRegistryKeys].begin(), StepActions[usRegistryKeys].end());
  // A file written over by two installations must end as before the first.
  NewestFirstPerFile(StepActions[usFiles]);
  // A value written twice (an installation appended to an earlier log, two
  // products setting the same value) must end with its first old text.
  NewestFirstPerValue(StepActions[usRegistryValues]);
}

// The gauge shows the share of the step's entries done so far; a step
// without entries is complete at once.
void THXUninstall::ReportProgress(TUninstallStep Step, int done, int count) {
  if (!OnProgress) return;
  const int percent = count <= 0 ? 100 : std::clamp(done * 100 / count, 0, 100);
  OnProgress(percent, Step);
}

void THXUninstall::RunStep(TUninstallStep step) {
  const auto& actions = StepActions[step];
  const int count = static_cast<int>(actions.size());
  // The registry steps work through one registry object each.
  platform::RegistryAccess registry(platform_.registry);
  ReportProgress(step, 0, count);
  try {
    const std::string self = step == usFiles ? text::upperAscii(platform_.system.programFile()) : "";
    for (int done = 0; done < count; ++done) {
      const UndoAction& action = actions[static_cast<std::size_t>(done)];
      bool left = false;
      bool undone = false;
      try {
        undone = Execute(action, registry, self);
        left = OnLeft && StillThere(action);
      } catch (...) {
        // Best effort: an entry that cannot be undone stays as it is.
        left = true;
      }
      if (!undone) NotUndone_.push_back(action);
      if (left && OnLeft) OnLeft(action);
      ReportProgress(step, done + 1, count);
    }
  } catch (...) {
  }
  ReportProgress(step, count, count);
}

bool THXUninstall::Execute(const UndoAction& action, RegistryAccess& registry, const std::string& self) {
  switch (action.kind) {
    case UndoAction::Kind::RunHelpTool:
      // The tool reads the command file that the next step deletes.
      platform_.shell.runHiddenAndWait(action.path, HelpUnregisterParameters(action.text), kHelpToolWaitMs);
      return true;
    case UndoAction::Kind::DeleteFile:
      return DeleteFileOfSetup(action.path, self);
    case UndoAction::Kind::ReleaseSharedFile: {
      auto& backend = action.view64 ? registry.backend().view64() : registry.backend();
      const uninstlog::SharedCount counted{backend, action.name, action.view64};
      const auto count = backend.openKey(RootKey::LocalMachine, kSharedDllsKey, false)
                             ? uninstlog::ReadSharedCount(counted)
                             : std::nullopt;
      // A count of 0 was never ours: the file was there before any counted
      // installation. One at the maximum is kept for good.
      if (count && (count->number == 0 || count->number == uninstlog::kPermanentCount)) return true;
      if (count && count->number > 1) {
        uninstlog::WriteSharedCount(counted, {count->number - 1, count->asText});
        return true;
      }
      // A count that is gone names no other user: the file is ours alone.
      if (count) backend.deleteValue(RootKey::LocalMachine, kSharedDllsKey, action.name);
      return DeleteFileOfSetup(action.path, self);
    }
    case UndoAction::Kind::PutBackFile: {
      auto& files = platform_.files;
      // Without its copy the file setup wrote stays: deleting it would lose
      // what another program put there.
      if (!files.fileExists(action.text)) return true;
      if (!files.copyOverReadOnly(action.text, action.path)) return false;
      files.deleteEvenReadOnly(action.text);
      return true;
    }
    case UndoAction::Kind::RemoveFolder:
      // A folder that holds anything not recorded is the user's to keep.
      platform_.files.removeFolder(action.path);
      return true;
    case UndoAction::Kind::RestoreValue:
    case UndoAction::Kind::RestoreDword:
    case UndoAction::Kind::DeleteValue:
    case UndoAction::Kind::CutFromValue: {
      registry.setRootKey(action.root);
      if (!registry.openKey(action.path, false)) return !registry.keyExists(action.path);
      bool undone = true;
      if (action.kind == UndoAction::Kind::RestoreValue)
        registry.writeString(action.name, action.text);
      else if (action.kind == UndoAction::Kind::RestoreDword)
        registry.writeDword(action.name, action.number);
      else if (action.kind == UndoAction::Kind::DeleteValue)
        undone = registry.deleteValue(action.name) || !registry.valueExists(action.name);
      else if (const std::string rest = text::removeAll(registry.readString(action.name), action.text);
               rest.empty() && action.deleteWhenEmpty)
        undone = registry.deleteValue(action.name) || !registry.valueExists(action.name);
      else
        registry.writeString(action.name, rest);
      registry.closeKey();
      return undone;
    }
    case UndoAction::Kind::DeleteKey:
      registry.setRootKey(action.root);
      return registry.deleteKey(action.path) || !registry.keyExists(action.path);
    case UndoAction::Kind::RetirePerUserStep: {
      // The entry and its program stay: the users who are not logged on
      // get their registration taken out by it at their next logon.
      RetirePerUserStep(action.view64 ? registry.backend().view64() : registry.backend(), action.path);
      RemovePerUserRegistration(platform_, text::namePart(text::withoutTrailingBackslash(text::folderPart(action.text))));
      return true;
    }
  }
  return true;
}

bool THXUninstall::DeleteFileOfSetup(const std::string& path, const std::string& self) {
  // The log this uninstaller carries out: the batch file removes it last.
  if (text::upperAscii(path) == LogFolder_ + "UNINSTALL.LOG") return true;
  // Setup made the file; a read-only attribute (a copy from a CD, a
  // checked-in file) does not make it the user's.
  auto& files = platform_.files;
  bool deleted = files.deleteFile(path);
  if (!deleted && files.isReadOnly(path) && files.setReadOnly(path, false) && !(deleted = files.deleteFile(path)))
    files.setReadOnly(path, true);
  // Deleted needs no look: a name that is not there costs a look through
  // its whole folder.
  if (deleted || !files.fileExists(path)) return true;
  // Not the uninstaller itself: the batch file removes it, and a pending
  // deletion would hit a new installation into the same folder.
  if (text::upperAscii(path) == self) return true;
  // A file in use (a package loaded by a running IDE) goes at the next restart.
  if (!DeleteInUseAtRestart || !platform_.files.deleteFileAtReboot(path)) return false;
  LeftForRestart_.push_back(path);
  return true;
}

void THXUninstall::WriteBatchFile() {
  BatchFileWritten_ = false;
  try {
    platform_.files.writeAll(LogFolder_ + "uninstall.bat",
                             BatchFileText(platform_.system.ansiToOem(LogFolder_), RemoveLogFolder_, batchWaits_,
                                           LogFolderParents_));
    BatchFileWritten_ = true;
  } catch (...) {
    // Without a batch file the uninstaller and its log simply stay; what
    // lies there under its name is not ours to start.
  }
}

bool THXUninstall::StillThere(const UndoAction& action) {
  switch (action.kind) {
    case UndoAction::Kind::DeleteFile:
      return platform_.files.fileExists(action.path);
    case UndoAction::Kind::RemoveFolder:
      return platform_.files.folderExists(action.path);
    case UndoAction::Kind::DeleteKey: {
      platform::RegistryAccess registry(platform_.registry, action.root);
      return registry.keyExists(action.path);
    }
    default:
      return false;
  }
}

void THXUninstall::Run() {
  NotUndone_.clear();
  // A setup of this installation that was killed left the files it wrote
  // over in its backup beside this log: they go back first, so that what
  // follows removes the installation as it was. What cannot go back now is
  // tried again by the next run.
  uninstlog::PutBackKilledRuns(platform_.files, LogFolder_, LogFolder_ + "uninstall.log",
                               uninstlog::LeftOver::TriedAgain);
  RunSteps();
  // A key or file a later entry took along (a key below one deleted after
  // it) is undone after all.
  std::erase_if(NotUndone_, [&](const UndoAction& action) {
    if (action.kind == UndoAction::Kind::ReleaseSharedFile) return !platform_.files.fileExists(action.path);
    return (action.kind == UndoAction::Kind::DeleteKey || action.kind == UndoAction::Kind::DeleteFile) &&
           !StillThere(action);
  });
  if (NotUndone_.empty()) {
    WriteBatchFile();
    return;
  }
  // What could not be undone stays on record: the uninstaller and a log of
  // just those entries stay, so that a second run (as an administrator, the
  // IDE closed) finishes the job. No batch file removes them.
  BatchFileWritten_ = false;
  WriteRemainingLog();
}

void THXUninstall::WriteRemainingLog() {
  std::vector<bool> keep(Lines_.size(), false);
  for (const auto& action : NotUndone_)
    if (action.line >= 0) keep[static_cast<std::size_t>(action.line)] = true;
  for (const auto line : LogFolderLines_) keep[line] = true;
  // The folders stay listed: emptied by the second run, they go then.
  for (const auto& action : StepActions[usFolders])
    if (action.line >= 0 && platform_.files.folderExists(action.path)) keep[static_cast<std::size_t>(action.line)] = true;
  std::string text;
  for (const auto& line : HeaderLines_) text += line + "\r\n";
  for (std::size_t i = 0; i < Lines_.size(); ++i)
    if (keep[i]) text += Lines_[i] + "\r\n";
  try {
    platform_.files.writeAll(LogFolder_ + "uninstall.log", text);
  } catch (...) {
    // The whole log stays as it was: a second run undoes again what is
    // undone already, which changes nothing.
  }
}

void THXUninstall::RunSteps() {
  // Help first, while the tool still finds its command file; files before
  // their folders; values before the keys that may hold them.
  LeftForRestart_.clear();
  for (int step = 0; step < kStepCount; ++step) RunStep(static_cast<TUninstallStep>(step));
}

void THXUninstall::Leave(const std::function<bool(const UndoAction&)>& keep) {
  for (auto& actions : StepActions) std::erase_if(actions, keep);
}

std::vector<PlannedAction> THXUninstall::Plan() const {
  std::vector<PlannedAction> plan;
  for (int step = 0; step < kStepCount; ++step)
    for (const auto& action : StepActions[step]) plan.push_back({static_cast<TUninstallStep>(step), Describe(action)});
  return plan;
}

}  // namespace hx::uninstall
