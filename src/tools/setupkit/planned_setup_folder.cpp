/*
 * Presents a folder that does not exist yet as a read-only file system. add fills a map from
 * upper-cased names to source files; entry finds a path in that map, and fileExists, open and
 * isReadOnly are built on it. Reading goes through to the source file on the host, while changes
 * report failure and listings throw. All names must be added before the folder is handed to the
 * checks, since they see just what the map holds.
 */
#include "planned_setup_folder.h"

#include "platform/error.h"
#include "util/text.h"

namespace hx::setupkit {

// The backslash at the end matters for the prefix test in entry: "C:\SETUP\" does not match a path
// in "C:\SETUP2".
PlannedSetupFolder::PlannedSetupFolder(platform::FileSystem& host, std::string folder)
    : host_(host), folderUpper_(text::upperAscii(text::withTrailingBackslash(folder))) {}

void PlannedSetupFolder::add(const std::string& name, const std::string& source) {
  // emplace keeps the first source when a name is added twice, also when the two differ only in
  // case.
  sources_.emplace(text::upperAscii(name), source);
}

const std::pair<const std::string, std::string>* PlannedSetupFolder::entry(const std::string& path) const {
  const std::string upper = text::upperAscii(path);
  // The path must be longer than the folder, so the folder itself is no entry.
  if (upper.size() <= folderUpper_.size() || upper.compare(0, folderUpper_.size(), folderUpper_) != 0) return nullptr;
  const std::string name = upper.substr(folderUpper_.size());
  // A backslash in the rest means a deeper path. For the folder "C:\P\", "c:\p\setup.ini" looks up
  // "SETUP.INI", while "c:\p\packs\a" gives null.
  if (name.find('\\') != std::string::npos) return nullptr;
  const auto it = sources_.find(name);
  // The pointer stays valid when more names are added, since map elements do not move.
  return it == sources_.end() ? nullptr : &*it;
}

bool PlannedSetupFolder::fileExists(const std::string& path) { return entry(path) != nullptr; }

bool PlannedSetupFolder::folderExists(const std::string& path) {
  return text::upperAscii(text::withTrailingBackslash(path)) == folderUpper_;
}

std::unique_ptr<platform::File> PlannedSetupFolder::open(const std::string& path, platform::OpenMode mode,
                                                         platform::Share share) {
  const auto* e = entry(path);
  // Refuses writing, unknown names and packs, whose source is empty. The message is the same for
  // all three.
  if (mode != platform::OpenMode::Read || e == nullptr || e->second.empty())
    throw PlatformError("Cannot open file \"" + path + "\". The setup folder is not written yet.");
  return host_.open(e->second, mode, share);
}

std::vector<std::string> PlannedSetupFolder::findFiles(const std::string&) {
  // An empty list would look like an empty folder, so a caller that lists gets an error instead.
  throw PlatformError("The setup folder is not written yet: it cannot be listed.");
}

std::vector<platform::FolderEntry> PlannedSetupFolder::listFolder(const std::string&) {
  throw PlatformError("The setup folder is not written yet: it cannot be listed.");
}

// Nothing changes the planned folder: it is only judged.
bool PlannedSetupFolder::createFolderPath(const std::string&) { return false; }
bool PlannedSetupFolder::createNewFolder(const std::string&) { return false; }
bool PlannedSetupFolder::removeFolder(const std::string&) { return false; }
bool PlannedSetupFolder::deleteFile(const std::string&) { return false; }
bool PlannedSetupFolder::copyFile(const std::string&, const std::string&, bool) { return false; }
bool PlannedSetupFolder::moveFile(const std::string&, const std::string&) { return false; }
bool PlannedSetupFolder::deleteFileAtReboot(const std::string&) { return false; }
std::string PlannedSetupFolder::currentFolder() { return host_.currentFolder(); }
bool PlannedSetupFolder::setCurrentFolder(const std::string&) { return false; }
// Planned files count as read-only, in keeping with the refusals above; an unknown path gives
// false.
bool PlannedSetupFolder::isReadOnly(const std::string& path) { return entry(path) != nullptr; }
bool PlannedSetupFolder::setReadOnly(const std::string&, bool) { return false; }

}  // namespace hx::setupkit
