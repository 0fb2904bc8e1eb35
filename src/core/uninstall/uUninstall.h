// The uninstall engine: loads uninstall.log, checks its header and undoes the
// recorded changes in five fixed steps, then writes the self-removal batch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "uninstall/batch_file.h"
#include "uninstall/undo_action.h"

namespace hx::uninstall {

using TUninstallProgressEvent = std::function<void(int Percent, TUninstallStep Step)>;

// One action the engine would take, for a dry run.
struct PlannedAction {
  TUninstallStep step;
  std::string text;
};

class THXUninstall {
 public:
  // Loads and checks the log; raises on failure.
  THXUninstall(platform::Platform& platform, const std::string& LogFileName, BatchWaits batchWaits = {});
  // A log already read (setup undoing its own run's part of a log): the same
  // checks, nothing opened. LogFileName says which folder the log is in.
  THXUninstall(platform::Platform& platform, const std::string& LogFileName, const std::string& logText);

  // Carries out the undo actions step by step, then writes the batch file.
  // Single actions fail silently.
  void Run();
  // The five steps alone, without the batch file: for a process that does
  // not run from the log's folder and can remove it itself.
  void RunSteps();
  // Takes the actions for which `keep` is true out of every step.
  void Leave(const std::function<bool(const UndoAction&)>& keep);

  // What Run would do, in its order, without touching anything.
  std::vector<PlannedAction> Plan() const;

  const std::string& ProductTitle() const { return ProductTitle_; }
  const std::string& ProductCaption() const { return ProductCaption_; }
  const std::string& LogFolder() const { return LogFolder_; }
  bool RemoveLogFolder() const { return RemoveLogFolder_; }
  // How many folders right above the log's folder the log says setup made:
  // the batch file removes them after it, when they are empty.
  int LogFolderParents() const { return LogFolderParents_; }
  // Run wrote the batch file that removes the uninstaller and its log; one
  // that could not be written (or only in part) is never started.
  bool BatchFileWritten() const { return BatchFileWritten_; }
  // The entries Run could not undo (a value below HKLM without the rights,
  // a file held open that cannot even be left for the restart); when there
  // are any, the log then holds just those, and no batch file is written.
  const std::vector<UndoAction>& NotUndone() const { return NotUndone_; }
  const std::vector<std::string>& Lines() const { return Lines_; }
  // The files of the last run that go only when Windows next starts (in
  // use): the uninstallation is complete after that restart.
  const std::vector<std::string>& LeftForRestart() const { return LeftForRestart_; }

  TUninstallProgressEvent OnProgress;
  // Told of every action that failed or whose file, folder or key is still
  // there afterwards; it stays as it is.
  std::function<void(const UndoAction&)> OnLeft;
  // A file in use is deleted when Windows next starts. Off for a process
  // that may install into the same folder again before that.
  bool DeleteInUseAtRestart = true;

 private:
  void Load(const std::string& LogFileName, const std::string& bytes);
  void ParseLine(int LineNum);
  void ParseFirstLine();
  // Builds the undo actions of every step from the entries, once.
  void ClassifyLines();
  void ReportProgress(TUninstallStep Step, int done, int count);
  void RunStep(TUninstallStep step);
  // False when the change is still there: the entry could not be undone.
  bool Execute(const UndoAction& action, platform::RegistryAccess& registry, const std::string& self);
  // True when the file is gone, or goes at the next restart.
  bool DeleteFileOfSetup(const std::string& path, const std::string& self);
  void WriteRemainingLog();
  bool StillThere(const UndoAction& action);
  void WriteBatchFile();

  platform::Platform& platform_;
  BatchWaits batchWaits_;
  std::vector<std::string> Lines_;
  std::string ProductCaption_;
  std::string ProductTitle_;
  std::string LineField1, LineField2, LineField3;
  bool LineValueWasMissing = false;
  char LineKind = ' ';
  std::string LogFolder_;
  bool RemoveLogFolder_ = false;
  bool BatchFileWritten_ = false;
  std::vector<UndoAction> NotUndone_;
  std::vector<std::string> LeftForRestart_;
  int LogFolderParents_ = 0;
  // The header, and the line naming the folder setup created, as read.
  std::vector<std::string> HeaderLines_;
  // Lines naming the log's folder or a folder above it that setup made:
  // the batch file's to remove, kept in a log of what is left.
  std::vector<std::size_t> LogFolderLines_;
  // In the order Run takes them: folders and keys last entry first.
  std::vector<UndoAction> StepActions[kStepCount];
};

}  // namespace hx::uninstall
