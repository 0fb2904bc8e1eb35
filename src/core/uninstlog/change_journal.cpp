/*
 * Keeps log and journal in step: a change enters the journal only once its log entry is written.
 */
#include "uninstlog/change_journal.h"

#include "util/best_effort.h"

namespace hx::uninstlog {

void ChangeJournal::TakeBack() noexcept {
  std::vector<Undo> undos;
  // Emptied first, so a second call finds nothing to undo twice.
  undos.swap(undos_);
  for (auto it = undos.rbegin(); it != undos.rend(); ++it) BestEffort(*it);
}

void RecordChange(THXMakeUninstallLog& log, const LogLine& entry, const Undo& undo, ChangeJournal* journal) {
  try {
    log.WriteEntry(entry);
  } catch (...) {
    BestEffort(undo);
    throw;
  }
  if (journal) journal->Add(undo);
}

}  // namespace hx::uninstlog
