// Reading a pack: header, archive key and file table up front, then the
// file blocks one after another, each deciphered and decompressed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pack/byte_buffer.h"
#include "pack/file_block_decoder.h"
#include "pack/inst_file_stream.h"
#include "pack/pack_format.h"
#include "platform/file_system.h"

namespace hx::pack {

class PackReader {
 public:
  // Opens the pack and reads everything but the blocks; `beforeRecord` runs
  // before each file table record (the unpacker pumps messages there).
  PackReader(platform::FileSystem& files, const std::string& archiveName, std::string_view headerPassphrase,
             const std::function<void()>& beforeRecord = {});
  // The same for a pack that is the whole of `file` (a pack carried inside
  // another file, read through a slice of it).
  PackReader(std::unique_ptr<platform::File> file, std::string_view headerPassphrase,
             const std::function<void()>& beforeRecord = {});
  ~PackReader();
  PackReader(const PackReader&) = delete;
  PackReader& operator=(const PackReader&) = delete;

  const PackHeader& header() const { return header_; }
  const std::vector<FileEntry>& entries() const { return entries_; }
  // Sum of BlockSize over all entries.
  std::int64_t totalBytes() const { return totalBytes_; }
  std::int64_t fileSize() const { return fileSize_; }

  // The contents of the next block in the data area, which belongs to
  // `entry` (a file entry with BlockSize of at least 1); `target` names the
  // file in the decompress message. Valid until the next call.
  const ByteBuffer& readBlock(const FileEntry& entry, const std::string& target);
  // The next block, its contents handed to `sink` a window at a time as
  // they are decoded; raises EFileBlockDamaged, with the message readBlock
  // gives, once the block turns out not to decode to its length.
  void readBlockTo(const FileEntry& entry, const std::string& target,
                   const std::function<void(const std::uint8_t*, std::size_t)>& sink);
  // The next block as stored, still enciphered (unless the entry is
  // stored as it is), for decoding elsewhere.
  void readRawBlock(const FileEntry& entry, ByteBuffer& block);
  const ArchiveKey& archiveKey() const { return archiveKey_; }

 private:
  void readHeader(std::string_view headerPassphrase);
  void readTable(const std::function<void()>& beforeRecord);
  // Refuses a stored entry whose block is not its file's length.
  static void checkStored(const FileEntry& entry, const std::string& target);
  // The next block into block_, deciphered.
  void readDeciphered(const FileEntry& entry);

  std::unique_ptr<platform::File> file_;
  PackHeader header_;
  ArchiveKey archiveKey_{};
  std::vector<FileEntry> entries_;
  std::int64_t fileSize_ = 0;
  std::int64_t dataStart_ = 0;
  std::int64_t tableStart_ = 0;
  std::int64_t totalBytes_ = 0;
  std::unique_ptr<FileBlockDecoder> decoder_;  // set up at the first block
  ByteBuffer block_;     // reused: one allocation for every block of the pack
  ByteBuffer contents_;
  ByteBuffer window_;
};

}  // namespace hx::pack
