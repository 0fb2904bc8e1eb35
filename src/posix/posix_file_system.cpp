#include "posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/error.h"
#include "posix_error.h"
#include "util/text.h"

namespace hx::posix {
namespace {

using platform::OpenMode;
using platform::PlatformError;

// Sole owner of a descriptor. Copying is barred because a second close could hit a number the
// system has already given to another file.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Holds a null handle when the folder cannot be opened, so get() must be tested before reading.
class DirectoryHandle {
 public:
  explicit DirectoryHandle(const std::string& path) : dir_(::opendir(path.c_str())) {}
  ~DirectoryHandle() {
    if (dir_) ::closedir(dir_);
  }
  DirectoryHandle(const DirectoryHandle&) = delete;
  DirectoryHandle& operator=(const DirectoryHandle&) = delete;
  DIR* get() const { return dir_; }

 private:
  DIR* dir_;
};

// A folder that cannot be opened gives an empty list rather than an error. Names are the host's
// raw bytes, in the order the system returns them.
std::vector<std::string> listDirectory(const std::string& hostFolder) {
  std::vector<std::string> names;
  DirectoryHandle dir(hostFolder.empty() ? "." : hostFolder);
  if (!dir.get()) return names;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

// Matches the whole name without ASCII letter case. On a mismatch it goes back to the latest '*'
// and lets it take one more character, which needs no recursion. For "*.txt" and "a.b.txt" the
// star first takes "a", fails at "b", and ends up taking "a.b".
bool wildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || text::upperAscii(pattern.substr(p, 1)) == text::upperAscii(name.substr(n, 1)))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Follows links, so a link whose target is gone counts as missing.
bool statPath(const std::string& host, struct stat& st) { return ::stat(host.c_str(), &st) == 0; }

// What Windows calls the read-only attribute: the owner may not write.
bool readOnlyMode(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

// An open file that closes with the object. path_ is kept for the text of write errors.
class PosixFile : public platform::File {
 public:
  PosixFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  std::int64_t size() override {
    struct stat st {};
    if (::fstat(fd_.get(), &st) != 0) throwError("Cannot read the file size. ");
    return st.st_size;
  }
  std::int64_t position() override { return ::lseek(fd_.get(), 0, SEEK_CUR); }
  void seek(std::int64_t position) override {
    if (::lseek(fd_.get(), position, SEEK_SET) < 0) throw PlatformError("Stream seek error");
  }
  // Keeps reading until the buffer is full or the file ends, so a result below count means the end
  // was reached. A call interrupted by a signal is repeated.
  std::size_t read(void* buffer, std::size_t count) override {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
      const ssize_t n = ::read(fd_.get(), p + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw PlatformError("Stream read error");
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
    }
    return done;
  }
  void write(const void* data, std::size_t count) override {
    auto* p = static_cast<const char*>(data);
    while (count > 0) {
      const ssize_t n = ::write(fd_.get(), p, count);
      if (n < 0 && errno == EINTR) continue;
      // Zero bytes written counts as a failure too; otherwise the loop could run forever.
      if (n <= 0) throw PlatformError(platform::writeErrorText(path_));
      p += n;
      count -= static_cast<std::size_t>(n);
    }
  }

 private:
  FileDescriptor fd_;
  std::string path_;
};

}  // namespace

PosixFileSystem::PosixFileSystem() : PosixFileSystem(Options{}) {}

PosixFileSystem::PosixFileSystem(Options options) : options_(options), codePage_(options.codePage) {}

std::string PosixFileSystem::hostPath(const std::string& path) const {
  if (path.size() >= 2 && path[1] == ':')
    throw PlatformError("The path \"" + path + "\" names a drive, which this system does not have");
  // Converted before the separators are swapped: in UTF-8 a backslash byte is always a real
  // backslash, as other characters use bytes from 128 up.
  std::string host = codePage_.toUtf8(path);
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

// Throws for a name the code page cannot hold instead of altering it, because a changed path would
// no longer lead to the folder.
std::string PosixFileSystem::fromHost(const std::string& hostPath) const {
  auto bytes = codePage_.fromUtf8(hostPath);
  if (!bytes)
    throw PlatformError("Cannot represent the name \"" + hostPath + "\" in code page " +
                        std::to_string(codePage_.number()));
  for (char& c : *bytes)
    if (c == '/') c = '\\';
  return *bytes;
}

std::string PosixFileSystem::resolve(const std::string& path) const { return locate(path).host; }

// Tries the cheapest way first: the path as written, then its last name in an existing folder,
// then a walk over all components. A path that is not found still returns a host name, which is
// where a new file would be created. The status is meaningful only when exists is true.
PosixFileSystem::Located PosixFileSystem::locate(const std::string& path) const {
  Located found;
  found.host = hostPath(path);
  const std::string& host = found.host;
  if (host.empty()) return found;
  struct stat st {};
  if (::lstat(host.c_str(), &st) == 0) {
    // Only a link needs a second look: callers judge what it points to.
    if (S_ISLNK(st.st_mode)) {
      // For a dangling link exists stays false although the name itself is taken.
      found.exists = statPath(host, found.st);
    } else {
      found.exists = true;
      found.st = st;
    }
    return found;
  }
  // A new name in a folder that exists as written, the unpacker's usual
  // case, needs only that folder's listing; walking the whole path from the
  // root costs a lookup per component for every file created.
  const auto slash = host.find_last_of('/');
  const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  // An empty folder stands for the current one, so a slash at position 0 needs its own case to
  // mean the root.
  const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : host.substr(0, slash);
  struct stat folderStat {};
  // A trailing slash leaves the name empty; such paths, dot names and doubled slashes are left to
  // the walk below.
  if (!name.empty() && name != "." && name != ".." && host.find("//") == std::string::npos &&
      ::stat(folder.empty() ? "." : folder.c_str(), &folderStat) == 0) {
    // Passes on the status just read, which saves findNoCase a second stat call.
    const std::string match = findNoCase(folder, name, folderStat);
    if (!match.empty()) {
      found.host = folder.empty() ? match : folder == "/" ? "/" + match : folder + "/" + match;
      found.exists = statPath(found.host, found.st);
    }
    return found;
  }
  // Walk from the root (or the current folder), matching each missing
  // component against the folder's names without letter case.
  std::string sofar = host[0] == '/' ? "/" : "";
  // Empty parts from leading or doubled slashes are skipped. With "/data/README.txt" on disk,
  // "/Data//readme.TXT" goes from "/" to "/data" and then to "/data/README.txt".
  const auto parts = text::split(host, '/');
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part.empty()) continue;
    std::string next = sofar.empty() || sofar.back() == '/' ? sofar + part : sofar + "/" + part;
    // A component without a match stays as written, so the rest of a new path keeps the caller's
    // spelling. Dot names are not looked up because listings leave them out.
    if (::lstat(next.c_str(), &st) != 0 && part != "." && part != "..") {
      const std::string match = findNoCase(sofar, part);
      if (!match.empty()) next = sofar.empty() || sofar.back() == '/' ? sofar + match : sofar + "/" + match;
    }
    sofar = next;
  }
  // The split dropped a trailing slash, so it is put back.
  if (host.back() == '/' && (sofar.empty() || sofar.back() != '/')) sofar += '/';
  found.host = sofar;
  found.exists = statPath(found.host, found.st);
  return found;
}

// For callers without a status at hand. A folder that cannot be read gives an empty string, the
// same answer as no match.
std::string PosixFileSystem::findNoCase(const std::string& folder, const std::string& name) const {
  struct stat st {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return {};
  return findNoCase(folder, name, st);
}

// Looks the name up by its upper-cased form in the folder's cached listing. Just a to z are
// folded, so accented letters must agree exactly.
std::string PosixFileSystem::findNoCase(const std::string& folder, const std::string& name,
                                        const struct stat& st) const {
  const std::string dir = folder.empty() ? "." : folder;
  std::lock_guard lock(listingsMutex_);
  Listing& listing = listings_[dir];
  // The time shows that names were added or removed, and the inode shows that another folder now
  // stands at this path. The status was read before the listing, so a change made in between
  // leaves an older stamp and causes a new listing next time.
  if (listing.seconds != st.st_mtim.tv_sec || listing.nanoseconds != st.st_mtim.tv_nsec || listing.inode != st.st_ino) {
    listing.byUpperName.clear();
    for (const auto& entry : listDirectory(dir)) listing.byUpperName.emplace(text::upperAscii(entry), entry);
    listing.seconds = st.st_mtim.tv_sec;
    listing.nanoseconds = st.st_mtim.tv_nsec;
    listing.inode = st.st_ino;
  }
  const auto it = listing.byUpperName.find(text::upperAscii(name));
  return it == listing.byUpperName.end() ? std::string() : it->second;
}

// Our own change is entered into the listing rather than dropping it, so
// that unpacking many files into one folder lists it once.
void PosixFileSystem::noteChange(const std::string& hostPath, bool created) const {
  // Trailing slashes must go, or the name would be empty: "/a/b/" becomes folder "/a" and name
  // "b". A lone "/" is kept.
  std::string path = hostPath;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto slash = path.find_last_of('/');
  // Must produce the same keys as findNoCase, including "." for the current folder.
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::lock_guard lock(listingsMutex_);
  const auto it = listings_.find(folder);
  // A folder not listed so far needs no update; its first lookup reads it from disk.
  if (it == listings_.end()) return;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    listings_.erase(it);
    return;
  }
  Listing& listing = it->second;
  if (created) listing.byUpperName.emplace(text::upperAscii(name), name);
  else listing.byUpperName.erase(text::upperAscii(name));
  // Our own change moved the folder's time, so the listing takes the new stamp; with the old one
  // the next lookup would read the whole folder again.
  listing.seconds = st.st_mtim.tv_sec;
  listing.nanoseconds = st.st_mtim.tv_nsec;
  listing.inode = st.st_ino;
}

bool PosixFileSystem::fileExists(const std::string& path) {
  try {
    if (path.empty()) return false;
    const Located found = locate(path);
    // The status is that of a link's target, so a link to a regular file counts as a file.
    return found.exists && S_ISREG(found.st.st_mode);
  } catch (const PlatformError&) {
    return false;
  }
}

bool PosixFileSystem::folderExists(const std::string& path) {
  try {
    if (path.empty()) return false;
    const Located found = locate(path);
    return found.exists && S_ISDIR(found.st.st_mode);
  } catch (const PlatformError&) {
    return false;
  }
}

// Creates the missing folders from the top down. A failing mkdir is passed over, since it fails
// for each part that already exists; the check at the end gives the answer.
bool PosixFileSystem::createFolderPath(const std::string& path) {
  if (path.empty()) return false;
  try {
    const std::string host = resolve(path);
    std::string sofar;
    for (const auto& part : text::split(host, '/')) {
      // For "/a/b" the first part is empty and adds just the slash, so the folders tried are "/a"
      // and "/a/b".
      sofar += part;
      if (!sofar.empty() && part != "." && part != ".." && ::mkdir(sofar.c_str(), 0777) == 0)
        noteChange(sofar, true);
      sofar += '/';
    }
  } catch (const PlatformError&) {
    return false;
  }
  return folderExists(path);
}

// True means that this very call made the folder, unlike createFolderPath, which also accepts an
// existing one.
bool PosixFileSystem::createNewFolder(const std::string& path) {
  try {
    // mkdir fails with EEXIST for anything of that name; 0700: the owner's alone.
    const std::string host = resolve(text::withoutTrailingBackslash(path));
    if (::mkdir(host.c_str(), 0700) != 0) return false;
    noteChange(host, true);
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

bool PosixFileSystem::removeFolder(const std::string& path) {
  try {
    const std::string host = resolve(path);
    // rmdir refuses a folder that still has entries, so contents must be deleted first.
    if (::rmdir(host.c_str()) != 0) return false;
    noteChange(host, false);
    return true;
  } catch (const PlatformError&) {
    return false;
  }
}

bool PosixFileSystem::deleteFile(const std::string& path) {
  Located found;
  try {
    found = locate(path);
  } catch (const PlatformError&) {
    return false;
  }
  // Windows refuses to delete a read-only file; so do we.
  if (path.empty() || !found.exists || !S_ISREG(found.st.st_mode) || readOnlyMode(found.st)) return false;
  // The checks looked at a link's target, but unlink removes the link itself and leaves the
  // target.
  if (::unlink(found.host.c_str()) != 0) return false;
  noteChange(found.host, false);
  return true;
}

bool PosixFileSystem::copyFile(const std::string& source, const std::string& dest, bool failIfExists) {
  Located from, to;
  try {
    from = locate(source);
    to = locate(dest);
  } catch (const PlatformError&) {
    return false;
  }
  // A folder as destination is always refused, an existing file only when failIfExists is set.
  if (source.empty() || dest.empty() || !from.exists || !S_ISREG(from.st.st_mode) ||
      (to.exists && S_ISDIR(to.st.st_mode)) || (failIfExists && to.exists && S_ISREG(to.st.st_mode)))
    return false;
  // As CopyFile does, a read-only file gives a read-only copy.
  const bool readOnly = readOnlyMode(from.st);
  // Declared outside the try so the handler can tell whether the destination was opened. If that
  // failed, out is null and a file already there is not deleted.
  std::unique_ptr<platform::File> out;
  try {
    // The source is opened first, so that an unreadable one does not empty the destination.
    auto in = open(source, OpenMode::Read, platform::Share::DenyWrite);
    out = open(dest, OpenMode::Create, platform::Share::Exclusive);
    std::vector<char> buffer(1 << 16);
    while (const std::size_t n = in->read(buffer.data(), buffer.size())) out->write(buffer.data(), n);
  } catch (const PlatformError&) {
    // A copy cut short (a full disk, say) leaves no part of itself behind
    // for a caller to take for the whole file.
    if (out) {
      out.reset();
      deleteFile(dest);
    }
    return false;
  }
  // Closes the copy before its mode changes.
  out.reset();
  return !readOnly || setReadOnly(dest, true);
}

namespace {

// rename() would replace `to`; this refuses, in the same single step, when
// anything bears that name. Another file system (EXDEV) is refused too.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only a kernel or file system without the flag is worth the second way.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
  // link() refuses an existing name as the flag does; the old name then goes.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  // Both names exist for a moment here. If the old one cannot be removed, the new one is taken
  // back, so a failed move leaves the file under its old name.
  if (::unlink(from.c_str()) == 0) return true;
  ::unlink(to.c_str());
  return false;
}

}  // namespace

bool PosixFileSystem::moveFile(const std::string& from, const std::string& to) {
  Located source, target;
  try {
    source = locate(from);
    target = locate(to);
  } catch (const PlatformError&) {
    return false;
  }
  // `to` in another letter case is found by the lookup and refused here.
  if (from.empty() || to.empty() || !source.exists || !S_ISREG(source.st.st_mode) || target.exists) return false;
  // target.exists is false for a dangling link, but the rename still refuses, because the name is
  // taken.
  if (!renameNoReplace(source.host, target.host)) return false;
  noteChange(source.host, false);
  noteChange(target.host, true);
  return true;
}

// Reports failure without scheduling anything, so a caller must cope with the file staying.
bool PosixFileSystem::deleteFileAtReboot(const std::string&) { return false; }

// Looks at the name itself rather than its target. A regular file with more than one hard link
// counts as well, since writing to it changes the content under its other names. Errors from
// resolve pass to the caller.
bool PosixFileSystem::isLink(const std::string& path) {
  struct stat info {};
  if (lstat(resolve(path).c_str(), &info) != 0) return false;
  return S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink > 1);
}

// The share mode is ignored. Failures throw with the caller's spelling of the path, not the
// host's.
std::unique_ptr<platform::File> PosixFileSystem::open(const std::string& path, OpenMode mode, platform::Share) {
  const bool create = mode == OpenMode::Create;
  const std::string verb = create ? "Cannot create file \"" : "Cannot open file \"";
  const Located found = locate(path);
  const std::string& host = found.host;
  const int flags = mode == OpenMode::Read ? O_RDONLY : create ? (O_RDWR | O_CREAT | O_TRUNC) : O_RDWR;
  // Refused as Windows refuses them, with the code POSIX has for it.
  const auto denied = [&] { throw PlatformError(verb + path + "\". Access is denied", {EACCES, std::system_category()}); };
  if (found.exists && S_ISDIR(found.st.st_mode)) denied();
  // Tested here because a privileged process may open such a file for writing despite its mode.
  if (create && found.exists && readOnlyMode(found.st)) denied();
  // O_CLOEXEC keeps programs started later from inheriting the descriptor.
  const int fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) throwError(verb + path + "\". ");
  // Truncating a file that was there leaves its folder's names as they were.
  if (create && !found.exists) noteChange(host, true);
  return std::make_unique<PosixFile>(fd, path);
}

// A host name may contain a backslash, which callers would take for a separator, so it is treated
// like a character the code page lacks. With strictNames either one throws; otherwise it becomes
// '?', and such a name no longer leads back to the file.
std::string PosixFileSystem::nameFromHost(const std::string& name, const std::string& folder) const {
  auto bytes = codePage_.fromUtf8(name);
  const bool backslash = name.find('\\') != std::string::npos;
  if (bytes && !backslash) return *bytes;
  if (options_.strictNames)
    throw PlatformError("Cannot represent the name \"" + folder + (folder.empty() || folder.back() == '/' ? "" : "/") +
                        name + "\" in code page " + std::to_string(codePage_.number()));
  // What the Windows ANSI calls give: one '?' per character that does not fit.
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    // The lead byte tells the length of the character, so a three-byte one missing from the code
    // page gives a single '?'. A byte that cannot start a character counts as one, which keeps the
    // loop moving.
    std::size_t len = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
    // Guards against a character cut off at the end of the name.
    len = std::min(len, name.size() - i);
    auto one = codePage_.fromUtf8(name.substr(i, len));
    out += (one && name[i] != '\\') ? *one : "?";
    i += len;
  }
  return out;
}

// Wildcards work in the last part of the mask alone. The result holds bare names without their
// folder, includes subfolders, and is in no particular order.
std::vector<std::string> PosixFileSystem::findFiles(const std::string& mask) {
  const std::string folder = text::folderPart(mask);
  const std::string pattern = text::namePart(mask);
  std::string hostFolder = folder.empty() ? std::string(".") : resolve(folder);
  std::vector<std::string> names;
  for (const auto& host : listDirectory(hostFolder)) {
    const std::string name = nameFromHost(host, hostFolder);
    if (wildcardMatch(pattern, name)) names.push_back(name);
  }
  return names;
}

std::vector<platform::FolderEntry> PosixFileSystem::listFolder(const std::string& folder) {
  using platform::EntryKind;
  const std::string hostFolder = folder.empty() ? std::string(".") : resolve(folder);
  std::vector<platform::FolderEntry> entries;
  for (const auto& host : listDirectory(hostFolder)) {
    // The status calls need the raw host name; the converted one may contain '?' and is used just
    // for the result.
    const std::string full = hostFolder + (hostFolder.back() == '/' ? "" : "/") + host;
    struct stat own {}, target {};
    if (::lstat(full.c_str(), &own) != 0) continue;  // gone since the listing
    // Links to files and dangling links stay File. A link to a folder gets its own kind, so that a
    // caller walking a tree can tell it from a real subfolder.
    EntryKind kind = EntryKind::File;
    if (S_ISDIR(own.st_mode)) kind = EntryKind::Folder;
    else if (S_ISLNK(own.st_mode) && ::stat(full.c_str(), &target) == 0 && S_ISDIR(target.st_mode))
      kind = EntryKind::FolderLink;
    entries.push_back({nameFromHost(host, hostFolder), kind});
  }
  // By name without letter case, as NTFS lists a folder: the host's own
  // order changes from one file system (and one run) to the next.
  std::sort(entries.begin(), entries.end(), [](const platform::FolderEntry& a, const platform::FolderEntry& b) {
    // The exact name breaks ties, so "A" and "a" in one folder always come in the same order.
    return std::pair(text::upperAscii(a.name), a.name) < std::pair(text::upperAscii(b.name), b.name);
  });
  return entries;
}

std::string PosixFileSystem::currentFolder() {
  std::vector<char> buffer(4096);
  // ERANGE means the buffer is too small, so it doubles from 4096 until the path fits; other
  // errors throw.
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) throwError("Cannot read the current folder. ");
    buffer.resize(buffer.size() * 2);
  }
  return fromHost(buffer.data());
}

// Changes the folder for the whole process, so relative paths in later calls start from the new
// one.
bool PosixFileSystem::setCurrentFolder(const std::string& path) {
  try {
    return !path.empty() && ::chdir(resolve(path).c_str()) == 0;
  } catch (const PlatformError&) {
    return false;
  }
}

std::optional<std::int64_t> PosixFileSystem::fileSize(const std::string& path) {
  try {
    if (path.empty()) return std::nullopt;
    const Located found = locate(path);
    if (!found.exists || !S_ISREG(found.st.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(found.st.st_size);
  } catch (const PlatformError&) {
    return std::nullopt;
  }
}

bool PosixFileSystem::isReadOnly(const std::string& path) {
  try {
    const Located found = locate(path);
    // A missing file is reported as not read-only.
    return found.exists && readOnlyMode(found.st);
  } catch (const PlatformError&) {
    return false;
  }
}

bool PosixFileSystem::setReadOnly(const std::string& path, bool readOnly) {
  try {
    const Located found = locate(path);
    if (!found.exists) return false;
    // Setting takes the write right from everyone, clearing gives it back to the owner alone: 0664
    // becomes 0444 and then 0644.
    const mode_t mode = readOnly ? (found.st.st_mode & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH))
                                 : (found.st.st_mode | S_IWUSR);
    // The status also holds the file type, which the mask removes before chmod.
    return ::chmod(found.host.c_str(), mode & 07777) == 0;
  } catch (const PlatformError&) {
    return false;
  }
}

}  // namespace hx::posix
