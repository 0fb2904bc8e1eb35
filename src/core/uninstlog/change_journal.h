// The changes a part of setup recorded, each with what takes it back, so
// that the part can be undone as a whole without reading the log back.
#pragma once

#include <functional>
#include <vector>

#include "uninstlog/log_line.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstlog {

using Undo = std::function<void()>;

class ChangeJournal {
 public:
  void Add(Undo undo) { undos_.push_back(std::move(undo)); }
  // Takes back every change, newest first, and forgets them. A change that
  // cannot be taken back stays; the others are still taken back.
  void TakeBack() noexcept;
  bool Empty() const { return undos_.empty(); }

 private:
  std::vector<Undo> undos_;
};

// Records a change just made: appends `entry` to the log, and tells the
// journal (if any) how to take the change back. When the log cannot take the
// entry, the change is taken back at once (the uninstaller could never find
// it) and the log's failure raised.
void RecordChange(THXMakeUninstallLog& log, const LogLine& entry, const Undo& undo, ChangeJournal* journal);

}  // namespace hx::uninstlog
