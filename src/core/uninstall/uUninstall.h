// The uninstall engine: loads uninstall.log, checks its header and undoes the
// recorded changes in five fixed steps, then writes the self-removal batch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace hx::uninstall {

enum TUninstallStep : int {
  usHelpFiles = 0,
  usFiles = 1,
  usFolders = 2,
  usRegistryValues = 3,
  usRegistryKeys = 4,
};
inline constexpr int kStepCount = 5;

using TUninstallProgressEvent = std::function<void(int Percent, TUninstallStep Step)>;

// One action the engine would take, for a dry run.
struct PlannedAction {
  TUninstallStep step;
  std::string text;
};

class THXUninstall {
 public:
  // Loads and checks the log; raises on failure.
  THXUninstall(platform::Platform& platform, const std::string& LogFileName);

  // Undoes the entries, then writes the batch file. Raises only when the
  // entries cannot be classified; single entries fail silently.
  void Run();

  // What Run would do, in its order, without touching anything.
  std::vector<PlannedAction> Plan();

  const std::string& ProductTitle() const { return ProductTitle_; }
  const std::string& ProductCaption() const { return ProductCaption_; }
  const std::string& LogFolder() const { return LogFolder_; }
  bool RemoveLogFolder() const { return RemoveLogFolder_; }
  const std::vector<std::string>& Lines() const { return Lines_; }

  TUninstallProgressEvent OnProgress;

 private:
  void ParseLine(int LineNum);
  void ParseFirstLine();
  void ClassifyLines();
  static int KindClass(char kind);
  void ReportProgress(TUninstallStep Step, int done, int count);

  // Each step runs its entries; with `plan` set it only describes them.
  void UnregisterHelpFiles(std::vector<PlannedAction>* plan = nullptr);
  void DeleteFiles(std::vector<PlannedAction>* plan = nullptr);
  void DeleteFolders(std::vector<PlannedAction>* plan = nullptr);
  void RestoreRegistryValues(std::vector<PlannedAction>* plan = nullptr);
  void DeleteRegistryKeys(std::vector<PlannedAction>* plan = nullptr);
  void WriteBatchFile();

  template <typename Body>
  void forEachEntry(TUninstallStep step, const std::vector<int>& lines, bool lastFirst, Body body);

  platform::Platform& platform_;
  std::vector<std::string> Lines_;
  std::string ProductCaption_;
  std::string ProductTitle_;
  std::string LineField1, LineField2, LineField3;
  char LineKind = ' ';
  std::string LogFolder_;
  bool RemoveLogFolder_ = false;
  std::vector<int> StepLines[kStepCount];
};

}  // namespace hx::uninstall
