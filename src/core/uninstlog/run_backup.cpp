#include "uninstlog/run_backup.h"

#include <charconv>
#include <map>
#include <set>
#include <utility>

#include "util/best_effort.h"
#include "util/fatal_error.h"
#include "util/text.h"

namespace hx::uninstlog {
namespace {

constexpr const char* kFolderName = "HxSetupUndo";
// How many names (HxSetupUndo, HxSetupUndo.2, ...) a run tries for its folder.
constexpr int kFolderNameTries = 100;
// Copies to a subfolder: copy N is "N / kPerFolder\N". Finding a name that
// is not there yet costs Windows (and Wine on a case-sensitive disk) a look
// through the whole folder, and a reinstallation keeps every file it writes.
constexpr int kPerFolder = 100;

std::string subfolderName(int number) { return std::to_string(number / kPerFolder); }

// Where copy `number` of a run's `folder` is. A journal written before the
// copies went to subfolders has them in the folder itself: `flat`.
std::string copyPathIn(const std::string& folder, int number, bool flat = false) {
  return folder + "\\" + (flat ? "" : subfolderName(number) + "\\") + std::to_string(number);
}

// A copy is ours alone: one that cannot go now (a scanner reading it) goes
// when Windows next starts. True when it is gone now. Deleted, it is not
// looked for: a name that is not there costs a look through its folder.
bool deleteCopy(platform::FileSystem& files, const std::string& copy) {
  bool deleted = false;
  BestEffort([&] { deleted = files.deleteEvenReadOnly(copy); });
  if (deleted) return true;
  bool gone = true;
  BestEffort([&] {
    gone = !files.fileExists(copy);
    if (!gone) files.deleteFileAtReboot(copy);
  });
  return gone;
}

FatalError cannotKeep(const std::string& path) {
  return FatalError("Cannot copy file " + text::namePart(path) + ". Setup aborted.");
}

// The journal's lines after the first (the owner's log): "+N\t0|1\tpath"
// before copy N of path (1: it was read-only) is made, "=N" once it is
// complete, ">N\t0|1\tpath" before path is moved to become copy N, "!" when
// the run is over and nothing is to be put back. A move is one step: there
// is no half of it to mark complete, and copy N is there only once it is
// done.
constexpr char kIntent = '+';
constexpr char kComplete = '=';
constexpr char kMoved = '>';
constexpr const char* kOver = "!";

std::string keepLine(char kind, int number, bool readOnly, const std::string& path) {
  return kind + std::to_string(number) + "\t" + (readOnly ? "1" : "0") + "\t" + path;
}

enum class Back { Not, Moved, Copied };

// Puts `copy` back at `path`. A moved copy goes back by name, after what the
// run wrote there, costing nothing per byte; copied back where it cannot.
Back putCopyBack(platform::FileSystem& files, const std::string& copy, const std::string& path, bool moved) {
  if (moved && (!files.fileExists(path) || files.deleteEvenReadOnly(path)) && files.moveFile(copy, path))
    return Back::Moved;
  return files.copyOverReadOnly(copy, path) ? Back::Copied : Back::Not;
}

bool isRunFolderName(const std::string& name) {
  const std::string upper = text::upperAscii(name);
  const std::string base = text::upperAscii(kFolderName);
  if (upper == base) return true;
  if (upper.size() <= base.size() + 1 || upper.compare(0, base.size() + 1, base + ".") != 0) return false;
  return upper.find_first_not_of("0123456789", base.size() + 1) == std::string::npos;
}

// A copy's number; 0 for anything else.
int copyNumber(const std::string& field) {
  int number = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), number);
  return error == std::errc() && end == field.data() + field.size() && number > 0 ? number : 0;
}

struct JournalEntry {
  int number = 0;
  bool readOnly = false;
  std::string path;
  bool complete = false;
  bool moved = false;
};

struct Journal {
  std::string owner;
  bool over = false;
  std::vector<JournalEntry> entries;  // in the order the copies were made
};

Journal parseJournal(const std::string& bytes) {
  Journal journal;
  const auto lines = text::splitLines(bytes);
  if (lines.empty()) return journal;
  journal.owner = lines[0];
  std::map<int, std::size_t> byNumber;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == kOver) journal.over = true;
    if (line.size() < 2) continue;
    if (line[0] == kIntent || line[0] == kMoved) {
      const auto fields = text::split(line.substr(1), '\t');
      if (fields.size() != 3 || fields[2].empty()) continue;
      const int number = copyNumber(fields[0]);
      if (number == 0) continue;
      const bool moved = line[0] == kMoved;
      byNumber[number] = journal.entries.size();
      journal.entries.push_back({number, fields[1] == "1", fields[2], moved, moved});
    } else if (line[0] == kComplete) {
      if (const auto it = byNumber.find(copyNumber(line.substr(1))); it != byNumber.end()) journal.entries[it->second].complete = true;
    }
  }
  return journal;
}

bool isNumber(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// Deletes the copies in a killed run's folder, its numbered subfolders with
// them, but for those in `forTheUser` (upper case). True when all are gone.
bool deleteCopiesIn(platform::FileSystem& files, const std::string& folder, const std::set<std::string>& forTheUser,
                    bool top) {
  bool allGone = true;
  for (const auto& entry : files.listFolder(folder)) {
    const std::string path = folder + "\\" + entry.name;
    if (entry.kind == platform::EntryKind::Folder) {
      // Every file below is the run's own: it made the folder in one step.
      if (!top || !isNumber(entry.name)) continue;
      allGone = deleteCopiesIn(files, path, forTheUser, false) && allGone;
      // Not empty while a copy is left for the user.
      BestEffort([&] { files.removeFolder(path); });
      continue;
    }
    if ((top && text::equalsNoCase(entry.name, kJournalName)) || forTheUser.count(text::upperAscii(path))) continue;
    allGone = deleteCopy(files, path) && allGone;
  }
  return allGone;
}

// One killed run's folder.
void putBackRun(platform::FileSystem& files, const std::string& folder, const std::string& owner, LeftOver leftOver,
                KilledRunsPutBack& done) {
  const std::string journalPath = folder + "\\" + kJournalName;
  if (!files.fileExists(journalPath)) {
    // A run killed before its journal was written leaves the folder empty.
    BestEffort([&] { files.removeFolder(folder); });
    return;
  }
  std::unique_ptr<platform::File> held;
  try {
    // Refused while its run still holds it: that run is alive.
    held = files.open(journalPath, platform::OpenMode::ReadWrite, platform::Share::Exclusive);
  } catch (const std::exception&) {
    return;
  }
  std::string bytes(static_cast<std::size_t>(held->size()), '\0');
  held->readExact(bytes.data(), bytes.size());
  const Journal journal = parseJournal(bytes);
  if (!text::equalsNoCase(journal.owner, owner)) return;
  std::vector<std::string> notBack, notBackCopies;
  if (!journal.over)
    for (auto it = journal.entries.rbegin(); it != journal.entries.rend(); ++it) {
      std::string copy = copyPathIn(folder, it->number);
      if (!files.fileExists(copy) && files.fileExists(copyPathIn(folder, it->number, true)))
        copy = copyPathIn(folder, it->number, true);
      // An incomplete copy was being made when the run died: the file
      // itself was not touched yet. A move that is not there did not
      // happen, or was taken back by the run.
      if (!it->complete || !files.fileExists(copy)) continue;
      bool back = false;
      BestEffort([&] {
        if (putCopyBack(files, copy, it->path, it->moved) == Back::Not) return;
        back = true;
        files.setReadOnly(it->path, it->readOnly);
      });
      if (back) done.back.push_back(it->path);
      if (!back) {
        notBack.push_back(it->path + " (kept as " + copy + ")");
        notBackCopies.push_back(copy);
      }
    }
  done.left.insert(done.left.end(), notBack.begin(), notBack.end());
  if (!notBack.empty() && leftOver == LeftOver::TriedAgain) return;
  bool over = journal.over;
  if (!over)
    BestEffort([&] {
      held->seekToEnd();
      const std::string mark = std::string(kOver) + "\r\n";
      held->write(mark.data(), mark.size());
      over = true;
    });
  held.reset();
  // Without the mark, the journal goes before its copies: it must never
  // be read again once one of them is gone.
  if (!over) deleteCopy(files, journalPath);
  // Every file in the folder is the run's own (it made the folder in one
  // step), but for the copies left for the user.
  std::set<std::string> forTheUser;
  for (const auto& copy : notBackCopies) forTheUser.insert(text::upperAscii(copy));
  const bool allGone = deleteCopiesIn(files, folder, forTheUser, true);
  // A journal that says the run is over stays while copies are left (held
  // by a scanner): the next reader clears the folder.
  if (over && (allGone || !forTheUser.empty())) deleteCopy(files, journalPath);
  if (forTheUser.empty() && allGone) BestEffort([&] { files.removeFolder(folder); });
}

}  // namespace

RunBackup::RunBackup(platform::FileSystem& files, std::string parent, std::string owner)
    : files_(&files), parent_(std::move(parent)), owner_(std::move(owner)) {}

RunBackup::RunBackup(RunBackup&& other) noexcept
    : files_(other.files_),
      parent_(std::move(other.parent_)),
      owner_(std::move(other.owner_)),
      folder_(std::exchange(other.folder_, {})),
      journal_(std::move(other.journal_)),
      madeFolders_(std::exchange(other.madeFolders_, {})),
      kept_(std::exchange(other.kept_, {})),
      paths_(std::move(other.paths_)),
      byPath_(std::exchange(other.byPath_, {})),
      unchanged_(std::exchange(other.unchanged_, {})),
      undos_(std::exchange(other.undos_, {})),
      copies_(other.copies_) {}

RunBackup::~RunBackup() { Discard(); }

std::string RunBackup::copyPath(int number) const { return copyPathIn(folder_, number); }

bool RunBackup::known(const std::string& path) const { return byPath_.count(std::string_view(path)) > 0; }

void RunBackup::remember(Kept kept) {
  unchanged_.erase(std::string_view(kept.path));
  if (const auto it = byPath_.find(std::string_view(kept.path)); it != byPath_.end())
    it->second = kept_.size();
  else
    byPath_.emplace(paths_.add(kept.path), kept_.size());
  kept_.push_back(std::move(kept));
}

int RunBackup::nextCopy() {
  auto& files = *files_;
  if (folder_.empty()) {
    // A folder that is there already (left by a run that could not clean
    // up, or made by another account to catch the copies) is not ours: only
    // a folder this run creates itself, in one step, holds them.
    const std::string parent = text::withoutTrailingBackslash(parent_);
    const auto missing = files.missingFolders(parent);
    const auto giveUp = [&](const std::string& made) {
      if (!made.empty()) BestEffort([&] { files.removeFolder(made); });
      for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        BestEffort([&] { files.removeFolder(text::withoutTrailingBackslash(*it)); });
      return 0;
    };
    if (!missing.empty() && !files.createFolderPath(parent)) return giveUp("");
    const std::string base = parent + "\\" + kFolderName;
    std::string folder = base;
    for (int n = 2; !files.createNewFolder(folder); ++n) {
      // Bounded: a folder that cannot be made at all must not keep the run
      // trying names for ever.
      if (n > kFolderNameTries) return giveUp("");
      folder = base + "." + std::to_string(n);
    }
    const std::string journalPath = folder + "\\" + kJournalName;
    try {
      journal_ = files.open(journalPath, platform::OpenMode::Create, platform::Share::Exclusive);
      const std::string header = owner_ + "\r\n";
      journal_->write(header.data(), header.size());
    } catch (const std::exception&) {
      journal_.reset();
      deleteCopy(files, journalPath);
      return giveUp(folder);
    }
    folder_ = folder;
    copies_ = 0;
    madeFolders_ = missing;
    madeFolders_.push_back(folder);
  }
  const int number = copies_ + 1;
  // Made in the run's own folder, like it for this account only.
  if ((number == 1 || number % kPerFolder == 0) && !files.createNewFolder(folder_ + "\\" + subfolderName(number)))
    return 0;
  return copies_ = number;
}

void RunBackup::journal(const std::string& line) {
  const std::string bytes = line + "\r\n";
  journal_->write(bytes.data(), bytes.size());
}

bool RunBackup::markOver() {
  if (!journal_) return false;
  bool marked = false;
  BestEffort([&] {
    journal(kOver);
    marked = true;
  });
  return marked;
}

void RunBackup::KeepFile(const std::string& path) {
  auto& files = *files_;
  if (known(path) || !files.fileExists(path)) return;
  keep(path, [&](const std::string& copy) {
    if (!files.copyFile(path, copy, true)) throw cannotKeep(path);
  });
}

bool RunBackup::MoveAside(const std::string& path) {
  if (known(path) || !files_->fileExists(path)) return false;
  if (keepByMove(path)) return true;
  KeepFile(path);
  return false;
}

bool RunBackup::keepByMove(const std::string& path) {
  auto& files = *files_;
  Kept kept{spelled(path), {}, false, true};
  try {
    kept.readOnly = files.isReadOnly(path);
    const int number = nextCopy();
    if (number == 0) throw cannotKeep(path);
    // Named before the move: a run killed right after it has the file
    // nowhere else. When the move is refused the line names a copy that
    // never comes to be, and the copy made instead gets its own number.
    journal(keepLine(kMoved, number, kept.readOnly, kept.path));
    if (!files.moveFile(path, copyPath(number))) return false;
    kept.copy = copyPath(number);
  } catch (const std::exception&) {
    throw cannotKeep(path);
  }
  remember(std::move(kept));
  return true;
}

void RunBackup::ReturnUnwritten(const std::string& path) {
  auto& files = *files_;
  const auto found = byPath_.find(std::string_view(path));
  if (found == byPath_.end() || found->second == kRunsOwn) return;
  Kept& kept = kept_[found->second];
  if (!kept.moved || !kept.copy || files.fileExists(path)) return;
  if (files.moveFile(*kept.copy, path)) {
    // Back as it was, the file is no longer kept: a later write keeps it
    // anew. Its journal line names a copy that is gone, which reads as none.
    kept.copy.reset();
    byPath_.erase(found);
    return;
  }
  // Still kept, the copy gives the file back at the end of a taken-back run,
  // or goes with a complete one.
  if (!files.copyFile(*kept.copy, path, true)) throw cannotKeep(path);
}

void RunBackup::KeepContents(const std::string& path, const std::string& bytes) {
  if (known(path)) return;
  keep(path, [&](const std::string& copy) { files_->writeAll(copy, bytes); });
}

void RunBackup::keep(const std::string& path, const std::function<void(const std::string& copy)>& write) {
  auto& files = *files_;
  Kept kept{spelled(path), {}, false};
  std::string copy;
  try {
    kept.readOnly = files.isReadOnly(path);
    const int number = nextCopy();
    if (number == 0) throw cannotKeep(path);
    // Named before the copy is made, marked complete after: a run killed
    // in between left the file as it was.
    journal(keepLine(kIntent, number, kept.readOnly, kept.path));
    copy = copyPath(number);
    write(copy);
    journal(kComplete + std::to_string(number));
  } catch (const std::exception&) {
    // Half a copy (a full disk) would keep the folder from going.
    if (!copy.empty()) deleteCopy(files, copy);
    throw cannotKeep(path);
  }
  kept.copy = copy;
  remember(std::move(kept));
}

std::string RunBackup::spelled(const std::string& path) const {
  const auto it = unchanged_.find(std::string_view(path));
  return it == unchanged_.end() ? path : std::string(*it);
}

void RunBackup::NoteUnchanged(const std::string& path) {
  if (!known(path) && !unchanged_.count(std::string_view(path))) unchanged_.insert(paths_.add(path));
}

void RunBackup::NoteWritten(const std::string& path) {
  if (!known(path)) byPath_.emplace(paths_.add(path), kRunsOwn);
}

bool RunBackup::IsRunsOwn(const std::string& path) const {
  const auto it = byPath_.find(std::string_view(path));
  return it != byPath_.end() && (it->second == kRunsOwn || !kept_[it->second].copy);
}

std::vector<std::string> RunBackup::PutBack() {
  auto& files = *files_;
  undos_.TakeBack();
  std::vector<std::string> left;
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    if (!it->copy) continue;
    Back back = Back::Not;
    BestEffort([&] {
      back = putCopyBack(files, *it->copy, it->path, it->moved);
      // The copy may carry the attribute from its original, or not.
      if (back != Back::Not) files.setReadOnly(it->path, it->readOnly);
    });
    if (back == Back::Not) left.push_back(it->path + " (kept as " + *it->copy + ")");
    // Left, the copy stays for whoever can put it back by hand; moved
    // back, there is none.
    if (back != Back::Copied) it->copy.reset();
  }
  // A file left stays in the journal: the next setup or uninstaller tries
  // again.
  finish(left.empty());
  return left;
}

void RunBackup::Discard() {
  if (!files_) return;
  finish(true);
  undos_ = ChangeJournal();
}

void RunBackup::finish(bool over) {
  auto& files = *files_;
  const std::string journalPath = folder_ + "\\" + kJournalName;
  // A copy must never be put back once its run is over: the journal says
  // so before any copy goes, or goes first itself.
  const bool marked = over && markOver();
  journal_.reset();
  if (!folder_.empty() && !marked) deleteCopy(files, journalPath);
  bool allGone = true;
  for (auto& kept : kept_)
    if (kept.copy) allGone = deleteCopy(files, *kept.copy) && allGone;
  kept_.clear();
  byPath_.clear();
  paths_.clear();
  unchanged_.clear();
  if (folder_.empty()) return;
  if (!over) {
    // Files left: the journal stays for the next setup or uninstaller.
    folder_.clear();
    madeFolders_.clear();
    return;
  }
  // A journal that says the run is over stays while a copy is left (held
  // by a scanner): the next reader clears the folder.
  if (marked && allGone) deleteCopy(files, journalPath);
  removeFolder();
}

void RunBackup::removeFolder() {
  if (folder_.empty()) return;
  auto& files = *files_;
  std::vector<std::string> folders = madeFolders_;
  if (folders.empty()) folders.push_back(folder_);
  for (int n = copies_ / kPerFolder; n >= 0 && copies_ > 0; --n) {
    const std::string subfolder = folder_ + "\\" + std::to_string(n);
    BestEffort([&] { files.removeFolder(subfolder); });
    // Asked before the folder: the next start deletes in the order asked.
    BestEffort([&] {
      if (files.folderExists(subfolder)) files.deleteFileAtReboot(subfolder);
    });
  }
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    const std::string folder = text::withoutTrailingBackslash(*it);
    BestEffort([&] { files.removeFolder(folder); });
    // Emptied at the next start, it goes then too.
    if (folder == folder_)
      BestEffort([&] {
        if (files.folderExists(folder)) files.deleteFileAtReboot(folder);
      });
  }
  folder_.clear();
  madeFolders_.clear();
}

KilledRunsPutBack PutBackKilledRuns(platform::FileSystem& files, const std::string& parent, const std::string& owner,
                                    LeftOver leftOver) {
  KilledRunsPutBack done;
  BestEffort([&] {
    const std::string folder = text::withoutTrailingBackslash(parent);
    for (const auto& entry : files.listFolder(folder))
      if (entry.kind == platform::EntryKind::Folder && isRunFolderName(entry.name))
        BestEffort([&] { putBackRun(files, folder + "\\" + entry.name, owner, leftOver, done); });
  });
  return done;
}

}  // namespace hx::uninstlog
