/*
 * Answers questions about paths and changes files and folders by direct kernel calls, keeping
 * nothing of its own between them. A path that fails gives false, nullopt or an empty result,
 * whereas open() throws. What open() returns owns the handle, and its reads, writes and seeks
 * share the one file pointer the kernel keeps for that handle. The current folder belongs to the
 * whole process, so setCurrentFolder() changes where relative paths lead in the other methods too.
 */
#include "win32_file_system.h"

#include "boot_path.h"
#include "handles.h"
#include "util/text.h"
#include "win32_error.h"

namespace hx::win32 {
namespace {

// A failed lookup gives INVALID_FILE_ATTRIBUTES, which has every bit set: callers must rule it out
// before testing a flag, or a missing path would pass for a read-only folder.
DWORD attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

class Win32File : public platform::File {
 public:
  Win32File(UniqueHandle h, std::string path) : h_(std::move(h)), path_(std::move(path)) {}
  std::int64_t size() override {
    LARGE_INTEGER n;
    if (!GetFileSizeEx(h_.get(), &n)) throwError("");
    return n.QuadPart;
  }
  std::int64_t position() override {
    // A move by zero bytes from the current place changes nothing and reports where the pointer
    // stands.
    LARGE_INTEGER zero{}, pos;
    if (!SetFilePointerEx(h_.get(), zero, &pos, FILE_CURRENT)) throwError("");
    return pos.QuadPart;
  }
  void seek(std::int64_t position) override {
    LARGE_INTEGER to;
    to.QuadPart = position;
    if (!SetFilePointerEx(h_.get(), to, nullptr, FILE_BEGIN)) throwError("");
  }
  // Returns fewer bytes than asked only at the end of the data; a failed read throws, even when
  // earlier rounds already filled part of the buffer.
  std::size_t read(void* buffer, std::size_t count) override {
    auto* p = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
      DWORD got = 0;
      // ReadFile counts in a DWORD, which a 64-bit size could overflow, so a round takes at most 1
      // GiB: a request for 2.5 GiB is split into 1, 1 and 0.5.
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - total, 1u << 30));
      if (!ReadFile(h_.get(), p + total, want, &got, nullptr))
        throw PlatformError("Stream read error", systemCode(GetLastError()));
      // Success with zero bytes is how ReadFile reports the end of a file; without this the loop
      // would never finish.
      if (got == 0) break;
      total += got;
    }
    return total;
  }
  void write(const void* data, std::size_t count) override {
    auto* p = static_cast<const char*>(data);
    std::size_t total = 0;
    while (total < count) {
      DWORD put = 0;
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count - total, 1u << 30));
      // A write that succeeds but takes nothing counts as a failure, since repeating it might go
      // on forever.
      if (!WriteFile(h_.get(), p + total, want, &put, nullptr) || put == 0)
        throw PlatformError(platform::writeErrorText(path_));
      total += put;
    }
  }

 private:
  UniqueHandle h_;
  std::string path_;
};

}  // namespace

bool Win32FileSystem::fileExists(const std::string& path) {
  const DWORD a = attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Nullopt for a folder as well as for a missing path. The size comes from the directory data, so
// the file need not be opened and another program's lock on it does not matter.
std::optional<std::int64_t> Win32FileSystem::fileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. High
  // 1 and low 5 give 4294967301.
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

bool Win32FileSystem::folderExists(const std::string& path) {
  const DWORD a = attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the missing parents first, by recursion: for "C:\a\b" it asks for "C:\a", whose parent
// "C:" ends the climb, then creates "a" and "b" in turn. Folders made before a failure are left in
// place.
bool Win32FileSystem::createFolderPath(const std::string& path) {
  const std::string dir = text::withoutTrailingBackslash(path);
  if (dir.empty()) return false;
  if (folderExists(dir)) return true;
  const std::string parent = text::withoutTrailingBackslash(text::folderPart(dir));
  // Stop at a drive ("C:") or at the top of a relative path.
  if (!parent.empty() && parent.back() != ':' && !createFolderPath(parent)) return false;
  // If another program made the folder after the check above, creation fails but the folder is
  // there, which is just as good.
  return CreateDirectoryA(dir.c_str(), nullptr) || folderExists(dir);
}

bool Win32FileSystem::createNewFolder(const std::string& path) {
  // Fails with ERROR_ALREADY_EXISTS for anything of that name: the test and
  // the creation are one step. The default security of a new folder gives
  // its creator full control and, below the profile's or the system's
  // temporary folder, other accounts no write access.
  return CreateDirectoryA(text::withoutTrailingBackslash(path).c_str(), nullptr) != 0;
}

// Windows removes only an empty folder, so one with contents stays and gives false.
bool Win32FileSystem::removeFolder(const std::string& path) { return RemoveDirectoryA(path.c_str()) != 0; }

bool Win32FileSystem::deleteFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

bool Win32FileSystem::copyFile(const std::string& source, const std::string& dest, bool failIfExists) {
  return CopyFileA(source.c_str(), dest.c_str(), failIfExists) != 0;
}

bool Win32FileSystem::moveFile(const std::string& from, const std::string& to) {
  // A folder would move with everything below it: only files are asked for.
  if (!fileExists(from)) return false;
  // Without MOVEFILE_COPY_ALLOWED another volume is refused
  // (ERROR_NOT_SAME_DEVICE) rather than copied behind the caller's back, and
  // without MOVEFILE_REPLACE_EXISTING a name in the way refuses it too.
  return MoveFileExA(from.c_str(), to.c_str(), 0) != 0;
}

bool Win32FileSystem::isLink(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Covers files and folders alike; the link count below is consulted only for plain files.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  // The name itself, not what a link leads to; no access to the contents.
  UniqueHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info{};
  // A count above 1 means the file has another hard link: with two names, either one answers true.
  // A file that cannot be opened or queried answers false.
  return file && GetFileInformationByHandle(file.get(), &info) && info.nNumberOfLinks > 1;
}

bool Win32FileSystem::deleteFileAtReboot(const std::string& path) {
  // The name is kept as given and used when the system starts, without the
  // redirection that led this program to the file: it is turned into the
  // file's own name, which reaches the file only with redirection off.
  const std::string name = pathAtBoot(path);
  if (name == path) return MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
  NativeFileNames native;
  return MoveFileExA(name.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

std::unique_ptr<platform::File> Win32FileSystem::open(const std::string& path, platform::OpenMode mode,
                                                      platform::Share share) {
  DWORD access = GENERIC_READ;
  DWORD disposition = OPEN_EXISTING;
  if (mode != platform::OpenMode::Read) access |= GENERIC_WRITE;
  if (mode == platform::OpenMode::Create) disposition = CREATE_ALWAYS;
  // Zero, kept for any other share value, refuses every further open while this handle lives.
  DWORD shareMode = 0;
  if (share == platform::Share::DenyWrite) shareMode = FILE_SHARE_READ;
  if (share == platform::Share::DenyNone) shareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;
  UniqueHandle h(CreateFileA(path.c_str(), access, shareMode, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    // Saved first, because building the message allocates memory and may overwrite the thread's
    // last error.
    const DWORD code = GetLastError();
    throwError((mode == platform::OpenMode::Create ? "Cannot create file \"" : "Cannot open file \"") + path +
                   "\". ",
               code);
  }
  return std::make_unique<Win32File>(std::move(h), path);
}

// Gives bare names without their folder, subfolders included. No match and a failed search both
// give an empty list.
std::vector<std::string> Win32FileSystem::findFiles(const std::string& mask) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  FindHandle h(FindFirstFileA(mask.c_str(), &data));
  if (!h) return names;
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(h.get(), &data));
  return names;
}

std::vector<platform::FolderEntry> Win32FileSystem::listFolder(const std::string& folder) {
  using platform::EntryKind;
  std::vector<platform::FolderEntry> entries;
  WIN32_FIND_DATAA data;
  FindHandle h(FindFirstFileA((text::withTrailingBackslash(folder) + "*").c_str(), &data));
  if (!h) return entries;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    const DWORD a = data.dwFileAttributes;
    // Only folders are told apart as links, so a file that is a reparse point is still listed as
    // File.
    const EntryKind kind = !(a & FILE_ATTRIBUTE_DIRECTORY)      ? EntryKind::File
                           : (a & FILE_ATTRIBUTE_REPARSE_POINT) ? EntryKind::FolderLink
                                                                : EntryKind::Folder;
    entries.push_back({name, kind});
  } while (FindNextFileA(h.get(), &data));
  return entries;
}

std::string Win32FileSystem::currentFolder() {
  char buffer[MAX_PATH * 2];
  const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
  // When the buffer is too small, the call returns the size it needs instead of the length
  // written; that case and a failure (0) both give an empty string.
  return n && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

bool Win32FileSystem::setCurrentFolder(const std::string& path) { return SetCurrentDirectoryA(path.c_str()) != 0; }

bool Win32FileSystem::isReadOnly(const std::string& path) {
  const DWORD a = attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

bool Win32FileSystem::setReadOnly(const std::string& path, bool readOnly) {
  const DWORD a = attributes(path);
  if (a == INVALID_FILE_ATTRIBUTES) return false;
  // Changes one bit and keeps the rest: hidden plus archive, 0x22, becomes 0x23 and goes back to
  // 0x22.
  const DWORD wanted = readOnly ? (a | FILE_ATTRIBUTE_READONLY) : (a & ~DWORD(FILE_ATTRIBUTE_READONLY));
  return SetFileAttributesA(path.c_str(), wanted) != 0;
}

}  // namespace hx::win32
