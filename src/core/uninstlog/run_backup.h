// What a run writes over, kept as it was until the run ends. The log can
// only delete what setup wrote; a run that is taken back must also give back
// the bytes of the files it wrote over (an earlier installation's, another
// product's shared package) and the counts it changed.
//
// A file the run replaces whole is not copied but moved aside on its volume,
// which costs nothing per byte: a reinstallation writes over every file.
//
// A run that is killed cannot take itself back. Its folder holds a journal,
// written before each copy or move and held open while the run lives, that
// names the log of the installation, and for each copy the file it keeps,
// whether it was moved and whether a copy is complete; the next setup or
// the uninstaller reads it and puts the files back (PutBackKilledRuns).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "uninstlog/change_journal.h"
#include "util/string_pool.h"

namespace hx::uninstlog {

class RunBackup {
 public:
  // Copies go into a folder below `parent` (beside the log the
  // installation's uninstaller trusts, so that the same trust covers them),
  // made when the first file is kept and removed when the run ends. Its
  // journal names `owner`, that log.
  RunBackup(platform::FileSystem& files, std::string parent, std::string owner);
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
  // The same for a file the caller replaces whole (deletes, or writes anew
  // from the start) without reading it first: it is moved aside, and `path`
  // is then free, where it can be; copied as KeepFile does where it cannot
  // (another volume, a file held open), and not touched when kept before.
  // True when it was moved now: nothing is at `path` any more.
  bool MoveAside(const std::string& path);
  // The caller of MoveAside wrote nothing at `path` in the end (its copy
  // failed) and goes on: the file moved from there comes back now, as it
  // was. Nothing when nothing was moved or something is at `path`. Raises
  // FatalError naming the file when it cannot come back: the run must then
  // be taken back, which tries again.
  void ReturnUnwritten(const std::string& path);
  // The same for a file whose bytes the caller holds (opened exclusively).
  void KeepContents(const std::string& path, const std::string& bytes);
  // The run has written `path`: unless kept before, the file is the run's
  // own, which the log takes back, and is never kept.
  void NoteWritten(const std::string& path);
  // `path` was there and stays as it was (it held what the run would
  // write): not the run's own. Should the run write over it after all, it
  // is kept under this spelling of its name, which puts it back as named.
  void NoteUnchanged(const std::string& path);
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
    bool moved = false;  // the copy is the file itself, `path` was left free
  };
  void keep(const std::string& path, const std::function<void(const std::string& copy)>& write);
  // False, with the file where it was, when it cannot be moved.
  bool keepByMove(const std::string& path);
  // A new number for a copy, the folder, its journal and the copy's
  // subfolder made when missing; 0 when they cannot be.
  int nextCopy();
  // In a subfolder of a bounded size: N / 100\\N.
  std::string copyPath(int number) const;
  void journal(const std::string& line);
  // Says in the journal that nothing is to be put back from here; false
  // when it cannot.
  bool markOver();
  // The copies go; `over`: the run is over and the journal and folder go
  // too, else the journal stays for the files that were not put back.
  void finish(bool over);
  bool known(const std::string& path) const;
  void remember(Kept kept);
  // `path` as the name of a file left unchanged is spelled.
  std::string spelled(const std::string& path) const;
  void removeFolder();

  platform::FileSystem* files_;
  std::string parent_;
  std::string owner_;
  std::string folder_;                   // empty until the first copy
  // Open from the first copy until the run ends: a journal that can be
  // opened for writing belongs to a run that is over.
  std::unique_ptr<platform::File> journal_;
  std::vector<std::string> madeFolders_;  // the folder and parents made for it, parents first
  std::vector<Kept> kept_;  // the files kept, never the run's own
  // Path (without letter case) -> index in kept_, or kRunsOwn for a file
  // the run made: an installation makes every file, and one entry each,
  // its name in the pool, is enough.
  util::StringPool paths_;
  std::map<std::string_view, std::size_t, util::LessNoCase> byPath_;
  static constexpr std::size_t kRunsOwn = static_cast<std::size_t>(-1);
  // The files left unchanged and not kept since, as spelled (in the pool),
  // found without letter case.
  std::set<std::string_view, util::LessNoCase> unchanged_;
  ChangeJournal undos_;
  int copies_ = 0;
};

// The name of the journal in a run's backup folder.
inline constexpr const char* kJournalName = "journal";

// What becomes of a killed run's files that could not be put back.
enum class LeftOver {
  // The journal stays: the next setup or uninstaller tries again. For a
  // reader after which nothing is installed (the uninstaller).
  TriedAgain,
  // The journal goes, the copies stay for putting back by hand. For a
  // reader that installs next: an old journal must never put its files back
  // over what a later complete run wrote.
  KeptByHand,
};

// What PutBackKilledRuns did.
struct KilledRunsPutBack {
  std::vector<std::string> back;  // the files that got their bytes back
  std::vector<std::string> left;  // those that could not, each "path (kept as copy)"
};

// Puts back what killed runs kept below `parent`: every run folder there
// whose journal names `owner` and is no longer held by its run. Each file
// gets its complete copy back, newest first, and the folder then goes.
// Never raises.
KilledRunsPutBack PutBackKilledRuns(platform::FileSystem& files, const std::string& parent, const std::string& owner,
                                    LeftOver leftOver);

}  // namespace hx::uninstlog
