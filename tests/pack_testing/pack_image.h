// A pack taken apart in memory, with every enciphered part in clear, so that
// a test (or a fuzzer) can change any field and put the pack back together
// with a valid checksum and cipher.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack_codec.h"
#include "pack/pack_format.h"

namespace hx::pack::testing {

struct PackImage {
  HeaderBytes header{};                         // deciphered
  ArchiveKey archiveKey{};                      // deciphered record 0
  std::vector<std::uint8_t> keyAreaTail;        // key area bytes after record 0's key
  std::vector<std::vector<std::uint8_t>> blocks;   // deciphered, in data area order
  std::vector<std::vector<std::uint8_t>> records;  // deciphered file table records

  PackHeader fields() const { return parseHeader(header); }
  void setFields(const PackHeader& h) { storeHeader(h, header); }
  FileEntry entry(std::size_t i) const { return parseEntry(records[i].data(), records[i].size(), static_cast<std::int64_t>(i)); }
  void setEntry(std::size_t i, const FileEntry& e) { records[i] = encodeEntry(e); }

  // Takes a well-formed pack apart (the blocks by the entries' BlockSize).
  static PackImage decode(const std::string& packBytes, std::string_view headerPassphrase);
  // Enciphers everything again; the header fields are written as they stand
  // (EntryCount, TableSize ... are not recomputed), the checksum is.
  std::string encode(std::string_view headerPassphrase) const;
  // The same layout with nothing enciphered and no checksum: the form the
  // pack fuzzer mutates.
  std::string encodePlain() const;
};

}  // namespace hx::pack::testing
