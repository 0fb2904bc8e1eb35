/*
 * Keeps drives, folders and files in memory, as nodes in one ordered map keyed by the full path in
 * upper case, so that code written for the platform's file system runs without touching a disk.
 * There is no tree: a folder's contents are the keys that begin with its own key and a backslash,
 * and a file can exist only where its parent has a node. Opening a file yields a FakeFile that
 * shares the node and an open state, and sharing conflicts are judged from the states still alive.
 * Many operations first ask faults whether to fail. A running byte total is checked against the
 * quota before a file grows, and whoever changes a file's size must keep that total in step.
 */
#include "fake_file_system.h"

#include <algorithm>
#include <cstring>

#include "platform/error.h"
#include "util/text.h"

namespace hx::fakes {

using platform::OpenMode;
using platform::PlatformError;
using platform::Share;

// The terms one handle was opened on. The FakeFile owns it and the node only watches it, so
// destroying the FakeFile is what closes the file.
struct FakeFileSystem::OpenState {
  bool write;
  Share share;
};

struct FakeFileSystem::Node {
  // The path in the case it was created with. Lookups go by the map key instead, so this serves
  // only what is shown or listed.
  std::string spelling;
  bool folder = false;
  bool link = false;  // a folder that is a link; what lies below it is its own
  bool readOnly = false;
  std::string bytes;
  std::vector<std::weak_ptr<OpenState>> opens;

  // Drops the handles closed since the last look. Nothing tells the node about a closing, so this
  // must run before opens is counted or locked.
  void prune() {
    opens.erase(std::remove_if(opens.begin(), opens.end(), [](auto& w) { return w.expired(); }),
                opens.end());
  }
  bool isOpen() {
    prune();
    return !opens.empty();
  }
};

namespace {

const char* kNotFound = "The system cannot find the file specified.";
const char* kInUse = "The process cannot access the file because it is being used by another process.";
const char* kDenied = "Access is denied.";
const char* kTooLong = "The filename or extension is too long.";

// Tells whether a handle's share mode tolerates another handle that writes or only reads. open
// asks it both ways: a DenyWrite reader lets a second reader in, but turns a writer away whichever
// of the two came first.
bool allows(Share share, bool write) {
  switch (share) {
    case Share::Exclusive: return false;
    case Share::DenyWrite: return !write;
    case Share::DenyNone: return true;
  }
  return false;
}

// "C:\\A\\B\\" and "c:\\a\\b" are one path; "." and ".." are resolved.
std::string normalise(const std::string& path) {
  // The drive is set apart first so that ".." cannot climb above it: "C:\\A\\..\\..\\B" becomes
  // "C:\\B". A trailing backslash survives only on a root, which makes "C:\\" the one form that
  // ends in one.
  std::string drive;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive = rest.substr(0, 2);
    rest = rest.substr(2);
  }
  std::vector<std::string> parts;
  for (auto& part : text::split(rest, '\\')) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = drive;
  for (auto& p : parts) out += "\\" + p;
  if (parts.empty()) out += "\\";
  return out;
}

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    // The star may stand for nothing or for the whole rest of the name, so each split is tried, up
    // to and including the empty remainder.
    for (std::size_t i = 0; i <= name.size(); ++i)
      if (wildcardMatch(pattern.substr(1), name.substr(i))) return true;
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != '?' && text::upperAscii(pattern.substr(0, 1)) != text::upperAscii(name.substr(0, 1)))
    return false;
  return wildcardMatch(pattern.substr(1), name.substr(1));
}

}  // namespace

// An open handle with its own position. It shares the node, so the bytes it works on are those
// other handles see, but it refers to the file system itself, which therefore has to outlive it
// for reads and writes.
class FakeFile : public platform::File {
 public:
  FakeFile(std::shared_ptr<FakeFileSystem::Node> node, std::shared_ptr<FakeFileSystem::OpenState> state,
           FakeFileSystem& owner, std::string path)
      : node_(std::move(node)), state_(std::move(state)), owner_(owner), faults_(owner.faults), path_(std::move(path)) {}

  std::int64_t size() override { return static_cast<std::int64_t>(node_->bytes.size()); }
  std::int64_t position() override { return pos_; }
  void seek(std::int64_t position) override { pos_ = position; }
  std::size_t read(void* buffer, std::size_t count) override {
    if (faults_.hit("read", path_)) throw PlatformError("Stream read error");
    // A position at or past the end reads zero bytes and is no error.
    const auto available = pos_ < size() ? static_cast<std::size_t>(size() - pos_) : 0;
    const auto n = std::min(count, available);
    if (n) std::memcpy(buffer, node_->bytes.data() + pos_, n);
    pos_ += static_cast<std::int64_t>(n);
    return n;
  }
  void write(const void* data, std::size_t count) override {
    if (!state_->write || faults_.hit("write", path_)) throw PlatformError(platform::writeErrorText(path_));
    auto end = static_cast<std::size_t>(pos_) + count;
    // Only growth is checked, so overwriting bytes within the file passes even when the quota is
    // used up. A refusal throws before anything changes: there is no partial write and the
    // position stays.
    if (!owner_.fits(size(), std::max(size(), static_cast<std::int64_t>(end)), path_))
      throw PlatformError(platform::writeErrorText(path_));
    if (node_->bytes.size() < end) {
      owner_.usedBytes_ += static_cast<std::int64_t>(end - node_->bytes.size());
      // Writing past the end fills the gap with zeros. With 3 bytes, a seek to 5 and a write of 2,
      // the file becomes 7 bytes long and the total rises by 4.
      node_->bytes.resize(end);
    }
    if (count) std::memcpy(node_->bytes.data() + pos_, data, count);
    pos_ = static_cast<std::int64_t>(end);
  }

 private:
  std::shared_ptr<FakeFileSystem::Node> node_;
  std::shared_ptr<FakeFileSystem::OpenState> state_;
  FakeFileSystem& owner_;
  Faults& faults_;
  std::string path_;
  std::int64_t pos_ = 0;
};

FakeFileSystem::FakeFileSystem() { addDrive('C'); }

void FakeFileSystem::addDrive(char letter) {
  auto node = std::make_shared<Node>();
  node->spelling = std::string(1, letter) + ":\\";
  node->folder = true;
  nodes_[key(node->spelling)] = node;
}

// Gives the form nodes_ is indexed by. Lookups and insertions must both go through it, or one file
// could end up under two keys.
std::string FakeFileSystem::key(const std::string& path) const {
  std::string p = path;
  if (p.size() < 2 || p[1] != ':') p = text::withTrailingBackslash(current_) + p;  // relative
  return text::upperAscii(normalise(p));
}

FakeFileSystem::Node* FakeFileSystem::find(const std::string& path) {
  // Without this check an empty path would resolve to the current folder and be found.
  if (path.empty()) return nullptr;
  auto it = nodes_.find(key(path));
  return it == nodes_.end() ? nullptr : it->second.get();
}

bool FakeFileSystem::parentExists(const std::string& path) {
  const std::string k = key(path);
  auto pos = k.find_last_of('\\');
  if (pos == std::string::npos) return false;
  std::string parent = k.substr(0, pos);
  // Cutting "C:\\A.TXT" at its last backslash leaves "C:", while the root is stored as "C:\\".
  if (parent.size() == 2) parent += '\\';
  auto it = nodes_.find(parent);
  return it != nodes_.end() && it->second->folder;
}

bool FakeFileSystem::fileExists(const std::string& path) {
  if (faults.hit("fileExists", path)) return false;
  auto* n = find(path);
  return n && !n->folder;
}

std::optional<std::int64_t> FakeFileSystem::fileSize(const std::string& path) {
  if (faults.hit("fileSize", path)) return std::nullopt;
  auto* n = find(path);
  if (!n || n->folder) return std::nullopt;
  return static_cast<std::int64_t>(n->bytes.size());
}

bool FakeFileSystem::folderExists(const std::string& path) {
  if (faults.hit("folderExists", path)) return false;
  auto* n = find(path);
  return n && n->folder;
}

// Walks down from the drive, adding a node for each level not there yet. Existing folders are
// accepted, but a file in the way or a path too long stops it, and the levels already made stay.
// An unknown drive is refused before anything is made.
bool FakeFileSystem::createFolderPath(const std::string& path) {
  if (path.empty() || faults.hit("createFolder", path)) return false;
  std::string full = path;
  if (full.size() < 2 || full[1] != ':') full = text::withTrailingBackslash(current_) + full;
  const std::string norm = normalise(full);
  if (nodes_.find(text::upperAscii(norm.substr(0, 2) + "\\")) == nodes_.end()) return false;
  std::string sofar = norm.substr(0, 2);
  for (auto& part : text::split(norm.substr(2), '\\')) {
    if (part.empty()) continue;
    sofar += "\\" + part;
    auto* n = find(sofar);
    if (n && !n->folder) return false;
    if (!n && tooLong(sofar, kMaxFolderPath)) return false;
    if (!n) {
      auto node = std::make_shared<Node>();
      node->spelling = sofar;
      node->folder = true;
      nodes_[key(sofar)] = node;
    }
  }
  return folderExists(path);
}

// Unlike createFolderPath, this refuses a name already taken, by file or folder, and a parent that
// does not exist, so it adds one level at most.
bool FakeFileSystem::createNewFolder(const std::string& path) {
  if (path.empty() || faults.hit("createFolder", path)) return false;
  const std::string dir = text::withoutTrailingBackslash(path);
  if (find(dir) || !folderExists(text::folderPart(dir))) return false;
  return createFolderPath(dir);
}

bool FakeFileSystem::removeFolder(const std::string& path) {
  if (faults.hit("removeFolder", path)) return false;
  auto* n = find(path);
  if (!n || !n->folder) return false;
  const std::string k = key(path);
  if (k.size() <= 3) return false;  // a drive root
  // The backslash keeps siblings apart: "C:\\AB" does not count as content of "C:\\A".
  const std::string prefix = k + "\\";
  if (!below(prefix).empty()) return false;  // not empty
  if (text::upperAscii(text::withTrailingBackslash(normalise(current_))) == prefix) return false;  // in use
  nodes_.erase(k);
  return true;
}

bool FakeFileSystem::deleteFile(const std::string& path) {
  if (faults.hit("deleteFile", path)) return false;
  auto it = nodes_.find(key(path));
  if (it == nodes_.end() || it->second->folder || it->second->readOnly || it->second->isOpen())
    return false;
  // The bytes are given back to the quota before the node goes, as its size is unknown afterwards.
  usedBytes_ -= static_cast<std::int64_t>(it->second->bytes.size());
  nodes_.erase(it);
  return true;
}

bool FakeFileSystem::copyFile(const std::string& source, const std::string& dest, bool failIfExists) {
  if (faults.hit("copyFile", dest)) return false;
  auto* src = find(source);
  if (!src || src->folder || tooLong(dest, kMaxPath) || !parentExists(dest)) return false;
  auto* dst = find(dest);
  if (dst && (failIfExists || dst->folder || dst->readOnly || dst->isOpen())) return false;
  const std::string bytes = src->bytes;
  // Asked before a new node is made, so a copy refused for space leaves no empty file behind and
  // an existing target keeps its contents.
  if (!fits(dst ? static_cast<std::int64_t>(dst->bytes.size()) : 0, static_cast<std::int64_t>(bytes.size()), dest))
    return false;
  if (!dst) {
    auto node = std::make_shared<Node>();
    node->spelling = normalise(dest);
    nodes_[key(dest)] = node;
    dst = node.get();
  }
  // The difference may be negative: 4 bytes copied over a file of 10 lower the total by 6.
  usedBytes_ += static_cast<std::int64_t>(bytes.size()) - static_cast<std::int64_t>(dst->bytes.size());
  dst->bytes = bytes;
  dst->readOnly = src->readOnly;  // CopyFile carries the attribute
  return true;
}

bool FakeFileSystem::moveFile(const std::string& from, const std::string& to) {
  if (faults.hit("moveFile", to)) return false;
  const auto it = nodes_.find(key(from));
  // An existing target is never replaced. As keys ignore case, a new name that differs from the
  // old only in case counts as existing too.
  if (it == nodes_.end() || it->second->folder || tooLong(to, kMaxPath) || !parentExists(to) || find(to)) return false;
  // Each drive is a volume; Windows does not move a file to another one.
  if (key(from).front() != key(to).front()) return false;
  // Every share mode this system opens with denies deleting, and renaming
  // with it.
  if (it->second->isOpen()) return false;
  // This reference keeps the node alive once the map has let go of it. The same node then returns
  // under the new key, with its bytes and read-only mark, so the byte total needs no change.
  const std::shared_ptr<Node> node = it->second;
  nodes_.erase(it);
  node->spelling = fullPath(to);
  nodes_[key(to)] = node;
  return true;
}

// Only notes the path; the file itself stays and can still be found and opened.
bool FakeFileSystem::deleteFileAtReboot(const std::string& path) {
  if (faults.hit("deleteFileAtReboot", path) || !fileExists(path)) return false;
  atReboot_.push_back(path);
  return true;
}

// Checks run from injected fault through length, existence, kind and read-only mark to sharing,
// and the first that fails decides the error text and code. Any mode but Read counts as writing;
// only Create makes a file that is not there.
std::unique_ptr<platform::File> FakeFileSystem::open(const std::string& path, OpenMode mode, Share share) {
  const bool create = mode == OpenMode::Create;
  const bool write = mode != OpenMode::Read;
  const std::string verb = create ? "Cannot create file \"" : "Cannot open file \"";
  // The text Windows gives, the code a caller decides on.
  auto fail = [&](const char* reason, std::errc code) -> std::unique_ptr<platform::File> {
    throw PlatformError(verb + path + "\". " + reason, std::make_error_code(code));
  };
  constexpr auto denied = std::errc::permission_denied;
  if (faults.hit("open", path)) return fail(kDenied, denied);
  if (tooLong(path, kMaxPath)) return fail(kTooLong, std::errc::filename_too_long);
  auto it = nodes_.find(key(path));
  std::shared_ptr<Node> node;
  if (it == nodes_.end()) {
    if (!create) return fail(kNotFound, std::errc::no_such_file_or_directory);
    if (!parentExists(path))
      return fail("The system cannot find the path specified.", std::errc::no_such_file_or_directory);
    node = std::make_shared<Node>();
    node->spelling = normalise(path);
    nodes_[key(path)] = node;
  } else {
    node = it->second;
    if (node->folder) return fail(kDenied, denied);
    if (write && node->readOnly) return fail(kDenied, denied);
    // Expired entries must go first, as the loop uses what lock() gives without testing it.
    node->prune();
    for (auto& weak : node->opens) {
      auto other = weak.lock();
      if (!allows(other->share, write) || !allows(share, other->write))
        return fail(kInUse, std::errc::device_or_resource_busy);
    }
    // Emptied only after the sharing checks, so a Create that is refused leaves the old contents
    // whole.
    if (create) {
      usedBytes_ -= static_cast<std::int64_t>(node->bytes.size());
      node->bytes.clear();
    }
  }
  auto state = std::make_shared<OpenState>(OpenState{write, share});
  node->opens.push_back(state);
  return std::make_unique<FakeFile>(node, state, *this, path);
}

// Matches files and folders alike, directly in the mask's folder, and returns bare names in key
// order. A mask without a folder searches the current one.
std::vector<std::string> FakeFileSystem::findFiles(const std::string& mask) {
  std::vector<std::string> names;
  const std::string folder = text::folderPart(mask);
  const std::string pattern = text::namePart(mask);
  const std::string prefix = text::withTrailingBackslash(key(folder.empty() ? current_ : folder));
  for (auto& [k, node] : below(prefix)) {
    // Another backslash after the prefix means the entry lies in a subfolder.
    if (k.find('\\', prefix.size()) != std::string::npos) continue;
    const std::string name = text::namePart(node->spelling);
    if (wildcardMatch(pattern, name)) names.push_back(name);
  }
  return names;
}

// A fault or a folder that does not exist gives the same empty list as an empty folder. A link to
// a file is listed as a plain File; only folder links have a kind of their own.
std::vector<platform::FolderEntry> FakeFileSystem::listFolder(const std::string& folder) {
  using platform::EntryKind;
  std::vector<platform::FolderEntry> entries;
  if (faults.hit("listFolder", folder) || !folderExists(folder)) return entries;
  const std::string prefix = text::withTrailingBackslash(key(folder));
  for (auto& [k, node] : below(prefix)) {
    if (k.find('\\', prefix.size()) != std::string::npos) continue;
    const EntryKind kind = !node->folder ? EntryKind::File : node->link ? EntryKind::FolderLink : EntryKind::Folder;
    entries.push_back({text::namePart(node->spelling), kind});
  }
  return entries;
}

// Relies on the map's order, in which keys with a common prefix stand side by side. The prefix
// must already be in key form and end in a backslash. Subfolders' contents are included, so
// callers wanting one level filter them out.
FakeFileSystem::Range FakeFileSystem::below(const std::string& prefix) {
  auto end = nodes_.lower_bound(prefix);
  const auto begin = end;
  while (end != nodes_.end() && end->first.compare(0, prefix.size(), prefix) == 0) ++end;
  return {begin, end};
}

// Decides whether a file may go from oldSize to newSize, but leaves usedBytes_ for the caller to
// update. With a quota of 100 and 90 used, growing a file from 10 to 25 would make 105 and is
// refused. A negative quota means no limit. Accepted growth is logged with the total it leads to.
bool FakeFileSystem::fits(std::int64_t oldSize, std::int64_t newSize, const std::string& path) {
  if (newSize <= oldSize) return true;
  const std::int64_t after = usedBytes_ - oldSize + newSize;
  if (quotaBytes >= 0 && after > quotaBytes) {
    refusedForSpace = fullPath(path);
    return false;
  }
  growth.push_back({fullPath(path), after});
  return true;
}

// Measures the full path, so a short relative name can fail in a deep folder. The longest path
// that passes has limit - 1 characters. A refusal is remembered in refusedAsTooLong.
bool FakeFileSystem::tooLong(const std::string& path, std::size_t limit) {
  if (fullPath(path).size() < limit) return false;
  refusedAsTooLong = fullPath(path);
  return true;
}

std::string FakeFileSystem::fullPath(const std::string& path) const {
  if (path.size() >= 2 && path[1] == ':') return normalise(path);
  return normalise(text::withTrailingBackslash(current_) + path);
}

std::string FakeFileSystem::currentFolder() { return current_; }

bool FakeFileSystem::setCurrentFolder(const std::string& path) {
  if (!folderExists(path)) return false;
  // Takes the node's spelling rather than the argument, so a relative path is stored in full and
  // later relative paths have a fixed base.
  current_ = find(path)->spelling;
  return true;
}

bool FakeFileSystem::isReadOnly(const std::string& path) {
  auto* n = find(path);
  return n && n->readOnly;
}

bool FakeFileSystem::setReadOnly(const std::string& path, bool readOnly) {
  auto* n = find(path);
  if (!n) return false;
  n->readOnly = readOnly;
  return true;
}

// Goes through the ordinary operations, so faults, length limits and the quota apply here as well,
// and an existing file is replaced. The handle closes on return, leaving the file free to open.
void FakeFileSystem::addFile(const std::string& path, const std::string& bytes) {
  createFolderPath(text::folderPart(path));
  auto file = open(path, OpenMode::Create, Share::Exclusive);
  if (!bytes.empty()) file->write(bytes.data(), bytes.size());
}

// Sets on a file the mark that addFolderLink sets on a folder; isLink answers true for files only.
void FakeFileSystem::addFileLink(const std::string& path) {
  addFile(path, "");
  find(path)->link = true;
}

bool FakeFileSystem::isLink(const std::string& path) {
  auto* n = find(path);
  return n && n->link && !n->folder;
}

void FakeFileSystem::addFolderLink(const std::string& path) {
  createFolderPath(path);
  find(path)->link = true;
}

// Looks straight at the node, past faults, share modes and open handles, so a check can read a
// file that is still held.
std::string FakeFileSystem::contents(const std::string& path) {
  auto* n = find(path);
  if (!n || n->folder) throw PlatformError("no such file in the fake: " + path);
  return n->bytes;
}

// Lists folders and drive roots along with files, each as spelled, in the order of their keys.
std::vector<std::string> FakeFileSystem::allPaths() const {
  std::vector<std::string> out;
  for (auto& [k, node] : nodes_) out.push_back(node->spelling);
  return out;
}

}  // namespace hx::fakes
