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

  // Carries out the undo actions step by step, then writes the batch file.
  // Single actions fail silently.
  void Run();

  // What Run would do, in its order, without touching anything.
  std::vector<PlannedAction> Plan() const;

  const std::string& ProductTitle() const { return ProductTitle_; }
  const std::string& ProductCaption() const { return ProductCaption_; }
  const std::string& LogFolder() const { return LogFolder_; }
  bool RemoveLogFolder() const { return RemoveLogFolder_; }
  const std::vector<std::string>& Lines() const { return Lines_; }

  TUninstallProgressEvent OnProgress;

 private:
  void ParseLine(int LineNum);
  void ParseFirstLine();
  // Builds the undo actions of every step from the entries, once.
  void ClassifyLines();
  void ReportProgress(TUninstallStep Step, int done, int count);
  void RunStep(TUninstallStep step);
  void Execute(const UndoAction& action, platform::RegistryAccess& registry, const std::string& self);
  void DeleteFileOfSetup(const std::string& path, const std::string& self);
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
  // In the order Run takes them: folders and keys last entry first.
  std::vector<UndoAction> StepActions[kStepCount];
};

}  // namespace hx::uninstall
