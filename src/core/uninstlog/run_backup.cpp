#include "uninstlog/run_backup.h"

#include <utility>

#include "util/best_effort.h"
#include "util/fatal_error.h"
#include "util/text.h"

namespace hx::uninstlog {
namespace {

constexpr const char* kFolderName = "HxSetupUndo";
// How many names (HxSetupUndo, HxSetupUndo.2, ...) a run tries for its folder.
constexpr int kFolderNameTries = 100;

// A copy is ours alone: one that cannot go now (a scanner reading it) goes
// when Windows next starts.
void deleteCopy(platform::FileSystem& files, const std::string& copy) {
  BestEffort([&] { files.deleteEvenReadOnly(copy); });
  BestEffort([&] {
    if (files.fileExists(copy)) files.deleteFileAtReboot(copy);
  });
}

FatalError cannotKeep(const std::string& path) {
  return FatalError("Cannot copy file " + text::namePart(path) + ". Setup aborted.");
}

}  // namespace

RunBackup::RunBackup(platform::FileSystem& files, std::string parent) : files_(&files), parent_(std::move(parent)) {}

RunBackup::RunBackup(RunBackup&& other) noexcept
    : files_(other.files_),
      parent_(std::move(other.parent_)),
      folder_(std::exchange(other.folder_, {})),
      madeFolders_(std::exchange(other.madeFolders_, {})),
      kept_(std::exchange(other.kept_, {})),
      byPath_(std::exchange(other.byPath_, {})),
      undos_(std::exchange(other.undos_, {})),
      copies_(other.copies_) {}

RunBackup::~RunBackup() { Discard(); }

bool RunBackup::known(const std::string& path) const { return byPath_.count(text::upperAscii(path)) > 0; }

void RunBackup::remember(Kept kept) {
  byPath_[text::upperAscii(kept.path)] = kept_.size();
  kept_.push_back(std::move(kept));
}

std::string RunBackup::nextCopy() {
  auto& files = *files_;
  if (folder_.empty()) {
    // A folder that is there already (left by a run that could not clean
    // up, or made by another account to catch the copies) is not ours: only
    // a folder this run creates itself, in one step, holds them.
    const std::string parent = text::withoutTrailingBackslash(parent_);
    const auto missing = files.missingFolders(parent);
    const auto giveUp = [&] {
      for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        BestEffort([&] { files.removeFolder(text::withoutTrailingBackslash(*it)); });
      return std::string();
    };
    if (!missing.empty() && !files.createFolderPath(parent)) return giveUp();
    const std::string base = parent + "\\" + kFolderName;
    std::string folder = base;
    for (int n = 2; !files.createNewFolder(folder); ++n) {
      // Bounded: a folder that cannot be made at all must not keep the run
      // trying names for ever.
      if (n > kFolderNameTries) return giveUp();
      folder = base + "." + std::to_string(n);
    }
    folder_ = folder;
    madeFolders_ = missing;
    madeFolders_.push_back(folder);
  }
  return folder_ + "\\" + std::to_string(++copies_);
}

void RunBackup::KeepFile(const std::string& path) {
  auto& files = *files_;
  if (known(path) || !files.fileExists(path)) return;
  keep(path, [&](const std::string& copy) {
    if (!files.copyFile(path, copy, true)) throw cannotKeep(path);
  });
}

void RunBackup::KeepContents(const std::string& path, const std::string& bytes) {
  if (known(path)) return;
  keep(path, [&](const std::string& copy) { files_->writeAll(copy, bytes); });
}

void RunBackup::keep(const std::string& path, const std::function<void(const std::string& copy)>& write) {
  auto& files = *files_;
  Kept kept{path, {}, false};
  std::string copy;
  try {
    kept.readOnly = files.isReadOnly(path);
    copy = nextCopy();
    if (copy.empty()) throw cannotKeep(path);
    write(copy);
  } catch (const std::exception&) {
    // Half a copy (a full disk) would keep the folder from going.
    if (!copy.empty()) deleteCopy(files, copy);
    throw cannotKeep(path);
  }
  kept.copy = copy;
  remember(std::move(kept));
}

void RunBackup::NoteWritten(const std::string& path) {
  if (!known(path)) remember(Kept{path, std::nullopt, false});
}

bool RunBackup::IsRunsOwn(const std::string& path) const {
  const auto it = byPath_.find(text::upperAscii(path));
  return it != byPath_.end() && !kept_[it->second].copy;
}

std::vector<std::string> RunBackup::PutBack() {
  auto& files = *files_;
  undos_.TakeBack();
  std::vector<std::string> left;
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it) {
    if (!it->copy) continue;
    bool back = false;
    BestEffort([&] {
      if (!files.copyOverReadOnly(*it->copy, it->path)) return;
      back = true;
      // The copy may carry the attribute from its original, or not.
      files.setReadOnly(it->path, it->readOnly);
    });
    if (!back) {
      left.push_back(it->path + " (kept as " + *it->copy + ")");
      it->copy.reset();  // the copy stays for whoever can put it back by hand
    }
  }
  for (auto& kept : kept_)
    if (kept.copy) deleteCopy(files, *kept.copy);
  kept_.clear();
  byPath_.clear();
  if (left.empty()) removeFolder();
  folder_.clear();
  madeFolders_.clear();
  return left;
}

void RunBackup::Discard() {
  if (!files_) return;
  auto& files = *files_;
  for (auto& kept : kept_)
    if (kept.copy) deleteCopy(files, *kept.copy);
  kept_.clear();
  byPath_.clear();
  undos_ = ChangeJournal();
  removeFolder();
}

void RunBackup::removeFolder() {
  if (folder_.empty()) return;
  auto& files = *files_;
  std::vector<std::string> folders = madeFolders_;
  if (folders.empty()) folders.push_back(folder_);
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

}  // namespace hx::uninstlog
