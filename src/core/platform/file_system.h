// File system access with Windows path rules (backslashes, drive roots,
// names compared without letter case).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hx::platform {

enum class OpenMode { Read, ReadWrite, Create };       // Create replaces an existing file
enum class Share { Exclusive, DenyWrite, DenyNone };

// A folder that is a link (a junction or a symbolic link to a folder) is told
// apart from a real one, so that a walk below a folder need not follow it
// into a loop.
enum class EntryKind { File, Folder, FolderLink };

struct FolderEntry {
  std::string name;
  EntryKind kind;
  bool operator==(const FolderEntry&) const = default;
};

// The text of a failed write: the stream write error naming the file, so
// that a full disk is reported with the file that did not fit.
std::string writeErrorText(const std::string& path);

// An open file; closed when destroyed. Failures raise PlatformError.
class File {
 public:
  virtual ~File() = default;
  virtual std::int64_t size() = 0;
  virtual std::int64_t position() = 0;
  virtual void seek(std::int64_t position) = 0;
  // Reads up to `count` bytes; returns how many were read.
  virtual std::size_t read(void* buffer, std::size_t count) = 0;
  // Writes all bytes or raises writeErrorText(<path it was opened with>).
  virtual void write(const void* data, std::size_t count) = 0;

  // Reads exactly `count` bytes or raises "Stream read error".
  void readExact(void* buffer, std::size_t count);
  void seekToEnd() { seek(size()); }
};

// Two dialects, one per kind of operation:
// - Questions and single changes of the name space (exists, create or remove
//   a folder, delete, copy, mark for deletion at restart, read-only, links,
//   listing, setting the current folder) answer with a bool or an empty
//   result and never raise: false is what their callers decide on (go on
//   without the file, word their own failure), and a platform fault behind
//   them (a name the system cannot represent) reads as "no" or "could not".
// - Opening a file and everything done through one (File, readAll, writeAll,
//   append, writeOwnFile), and asking for the current folder where the
//   system cannot tell it, raise PlatformError with the platform's text
//   naming the file and the system's code (PlatformError::code()): their
//   callers go no further without them.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // A file, not a folder.
  virtual bool fileExists(const std::string& path) = 0;
  virtual bool folderExists(const std::string& path) = 0;
  // Creates the folder with all missing parents; true when it exists afterwards.
  virtual bool createFolderPath(const std::string& path) = 0;
  // Creates the folder, whose parent exists, only for this program's
  // account where the system keeps owners. False when it could not, and
  // when anything by that name is there already: a folder someone else made
  // first, in a race included, is never taken for one's own.
  virtual bool createNewFolder(const std::string& path) = 0;
  // Removes an empty folder.
  virtual bool removeFolder(const std::string& path) = 0;
  virtual bool deleteFile(const std::string& path) = 0;
  virtual bool copyFile(const std::string& source, const std::string& dest, bool failIfExists) = 0;
  // Gives the file `from` the name `to` on the same volume, in one step,
  // with its bytes and attributes, which cost nothing to carry. False, with
  // nothing changed, when anything bears the name `to` already, when `to`
  // lies on another volume (the caller copies then), and where the system
  // refuses it (a file held open without leave to delete it).
  virtual bool moveFile(const std::string& from, const std::string& to) = 0;
  // Asks for the file to be deleted when the machine next starts.
  virtual bool deleteFileAtReboot(const std::string& path) = 0;
  // The name is a link to something else: a symbolic link or other
  // reparse point, or a file with more than one name (a hard link). Writing
  // through it would write what it leads to. False where there is none.
  virtual bool isLink(const std::string&) { return false; }
  // Removes a link by that name (see isLink), never what it leads to; true
  // when no link bears the name afterwards.
  bool dropLink(const std::string& path);
  // Writes `bytes` as a new file of this program's own: a link by that name
  // is dropped first, never written through.
  void writeOwnFile(const std::string& path, const std::string& bytes);

  // Raises PlatformError with the platform's text, naming the file:
  // "Cannot open file \"<path>\". <reason>" or "Cannot create file ...".
  virtual std::unique_ptr<File> open(const std::string& path, OpenMode mode, Share share) = 0;

  // Names (without folder) of the files and folders matching a wildcard mask
  // such as "C:\\Dir\\*.bpl"; "." and ".." are never listed.
  virtual std::vector<std::string> findFiles(const std::string& mask) = 0;
  // Every entry of the folder with its kind, "." and ".." left out; empty
  // when the folder cannot be listed.
  virtual std::vector<FolderEntry> listFolder(const std::string& folder) = 0;

  virtual std::string currentFolder() = 0;
  virtual bool setCurrentFolder(const std::string& path) = 0;
  virtual bool isReadOnly(const std::string& path) = 0;
  virtual bool setReadOnly(const std::string& path, bool readOnly) = 0;
  // The size in bytes of the file at `path`; nothing where no file is (a
  // folder, nothing at all, a name that cannot be asked about). The systems
  // answer from one look at the name, without opening the file: counting an
  // installation's bytes asks it of every file. Here by opening it.
  virtual std::optional<std::int64_t> fileSize(const std::string& path);

  // Conveniences over open().
  // Opens the file for writing at its end, creating it when missing: an
  // existing file is shared as `share` allows, a new one is held exclusively.
  std::unique_ptr<File> openForAppend(const std::string& path, Share share);
  std::string readAll(const std::string& path);
  void writeAll(const std::string& path, const std::string& bytes);
  void append(const std::string& path, const std::string& bytes);
  // The folders of `path` that do not exist yet, outermost first, each
  // ending where `path` has a backslash.
  std::vector<std::string> missingFolders(const std::string& path);
  // Deletes a file of our own, clearing a read-only attribute that refuses it.
  bool deleteEvenReadOnly(const std::string& path);
  // Copies `source` over `dest`, clearing a read-only attribute of `dest` first.
  bool copyOverReadOnly(const std::string& source, const std::string& dest);
};

}  // namespace hx::platform
