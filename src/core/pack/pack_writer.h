// Writing a pack from a list of folder and file entries: the files are
// compressed and enciphered on several threads, and the output does not
// depend on how many.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "pack/pack_format.h"
#include "platform/file_system.h"

namespace hx::pack {

// One entry of the file table, in table order. Name and path are already in
// the pack's code page. A file's contents come from `sourcePath` (read
// through the file system) unless `contents` is set.
struct PackItem {
  std::string name;
  std::string path;
  bool folder = false;
  std::string sourcePath;
  std::optional<std::string> contents;
};

struct PackWriterOptions {
  int level = 9;  // bzip2 block size digit
  // Worker threads for compression; 0: one per core.
  unsigned threads = 0;
  // Contents read ahead of the writing position, counted before compression;
  // the threads pick the largest file waiting within it. A few times the
  // largest files' size lets them start those early rather than leave one
  // core alone with them at the end.
  std::size_t readAheadBytes = 32u << 20;
  // Set: the archive key and every random byte follow from it.
  std::optional<std::uint64_t> seed;
  std::string headerPassphrase = build::kPackPassphrase;
  // A file that compression makes less than an eighth smaller is stored as
  // it is, neither compressed nor enciphered: for contents that are packs
  // already (a setup folder carried in one file), where compressing them
  // again gains nothing and costs the unpacking time.
  bool storeIncompressible = false;
  // Called on the calling thread after each file's block is written.
  std::function<void(std::size_t filesDone, std::size_t filesTotal)> progress;
};

struct PackSummary {
  std::size_t folders = 0;
  std::size_t files = 0;
  std::int64_t unpackedBytes = 0;
  std::int64_t blockBytes = 0;
  std::int64_t packSize = 0;
};

// Writes the pack; on failure the partial pack is deleted and the error passed on.
PackSummary writePack(platform::FileSystem& files, const std::string& packPath, const std::vector<PackItem>& items,
                      const PackWriterOptions& options);

}  // namespace hx::pack
