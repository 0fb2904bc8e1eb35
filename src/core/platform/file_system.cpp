/*
 * Builds whole-file operations on the virtual calls a concrete file system supplies. The reading
 * and writing helpers open a file, make one transfer and close it when the handle leaves scope,
 * letting errors pass to the caller. The deleting, copying and link helpers answer with a bool
 * instead, and writeOwnFile turns such a refusal into an exception before anything is written.
 */
#include "platform/file_system.h"

#include "platform/error.h"

namespace hx::platform {

std::string writeErrorText(const std::string& path) { return "Stream write error: " + path; }

void File::readExact(void* buffer, std::size_t count) {
  if (read(buffer, count) != count) throw PlatformError("Stream read error");
}

std::string FileSystem::readAll(const std::string& path) {
  auto file = open(path, OpenMode::Read, Share::DenyWrite);
  std::string bytes(static_cast<std::size_t>(file->size()), '\0');
  if (!bytes.empty()) file->readExact(bytes.data(), bytes.size());
  return bytes;
}

void FileSystem::writeAll(const std::string& path, const std::string& bytes) {
  auto file = open(path, OpenMode::Create, Share::Exclusive);
  if (!bytes.empty()) file->write(bytes.data(), bytes.size());
}

std::optional<std::int64_t> FileSystem::fileSize(const std::string& path) {
  if (!fileExists(path)) return std::nullopt;
  try {
    return open(path, OpenMode::Read, Share::DenyNone)->size();
  } catch (const std::exception&) {
    // The file may vanish or refuse opening after the check above; that too reads as no size.
    return std::nullopt;
  }
}

bool FileSystem::deleteEvenReadOnly(const std::string& path) {
  if (deleteFile(path)) return true;
  // Only a read-only file gets a second try; any other refusal is final.
  return isReadOnly(path) && setReadOnly(path, false) && deleteFile(path);
}

bool FileSystem::copyOverReadOnly(const std::string& source, const std::string& dest) {
  if (fileExists(dest) && isReadOnly(dest)) setReadOnly(dest, false);
  return copyFile(source, dest, false);
}

std::unique_ptr<File> FileSystem::openForAppend(const std::string& path, Share share) {
  auto file = fileExists(path) ? open(path, OpenMode::ReadWrite, share) : open(path, OpenMode::Create, Share::Exclusive);
  file->seekToEnd();
  return file;
}

void FileSystem::append(const std::string& path, const std::string& bytes) {
  auto file = openForAppend(path, Share::DenyWrite);
  if (!bytes.empty()) file->write(bytes.data(), bytes.size());
}

// The order matters: an ordinary file ends the test at isLink and is never deleted.
bool FileSystem::dropLink(const std::string& path) { return !isLink(path) || deleteFile(path); }

void FileSystem::writeOwnFile(const std::string& path, const std::string& bytes) {
  if (!dropLink(path)) throw PlatformError("Cannot create file \"" + path + "\". It is a link.");
  writeAll(path, bytes);
}

std::vector<std::string> FileSystem::missingFolders(const std::string& path) {
  std::vector<std::string> missing;
  for (std::size_t i = 1; i <= path.size(); ++i) {
    if (path[i - 1] != '\\' && i != path.size()) continue;
    const std::string candidate = path.substr(0, i);
    if (!folderExists(candidate)) missing.push_back(candidate);
  }
  return missing;
}

}  // namespace hx::platform
