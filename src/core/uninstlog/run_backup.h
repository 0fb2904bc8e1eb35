// What a run writes over, kept as it was until the run ends. The log can
// only delete what setup wrote; a run that is taken back must also give back
// the bytes of the files it wrote over (an earlier installation's, another
// product's shared package) and the counts it changed.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "uninstlog/change_journal.h"

namespace hx::uninstlog {

class RunBackup {
 public:
  // Copies go into a folder below `parent` (the temporary folder), made
  // when the first file is kept and removed when the run ends.
  RunBackup(platform::FileSystem& files, std::string parent);
  // Moved, the copies go with the new owner.
  RunBackup(RunBackup&& other) noexcept;
  RunBackup& operator=(RunBackup&&) = delete;
  // The copies go, best effort.
  ~RunBackup();

  // Before `path` is written over or deleted: keeps a copy of it, the first
  // time in the run only; nothing when it is not there. Raises FatalError
  // naming the file when it cannot: writing over it then could not be taken
  // back.
  void KeepFile(const std::string& path);
  // The same for a file whose bytes the caller holds (opened exclusively).
  void KeepContents(const std::string& path, const std::string& bytes);
  // The run has written `path`: unless kept before, the file is the run's
  // own, which the log takes back, and is never kept.
  void NoteWritten(const std::string& path);
  // The run made `path`: it was not there before the run.
  bool IsRunsOwn(const std::string& path) const;
  // How to take back a change the log cannot (a count), newest first.
  void AddUndo(Undo undo) { undos_.Add(std::move(undo)); }

  // Takes the run back as far as kept: the undos newest first, then every
  // kept file as it was. Returns the files that could not be put back, each
  // with the copy that then stays; the other copies and their folder go.
  std::vector<std::string> PutBack();
  // The run is complete: the copies and their folder go.
  void Discard();

 private:
  struct Kept {
    std::string path;
    std::optional<std::string> copy;  // nothing: the run's own file
    bool readOnly = false;
  };
  void keep(const std::string& path, const std::function<void(const std::string& copy)>& write);
  // A new name for a copy, the folder made when missing.
  std::string nextCopy();
  bool known(const std::string& path) const;
  void remember(Kept kept);
  void removeFolder();

  platform::FileSystem* files_;
  std::string parent_;
  std::string folder_;                   // empty until the first copy
  std::vector<std::string> madeFolders_;  // the folder and parents made for it, parents first
  std::vector<Kept> kept_;
  std::map<std::string, std::size_t> byPath_;  // upper-case path -> index in kept_
  ChangeJournal undos_;
  int copies_ = 0;
};

}  // namespace hx::uninstlog
