// The layout of a pack file: offsets, sizes and the records it holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace hx::pack {

// HeaderChecksum (4 bytes, clear), then the enciphered header.
inline constexpr std::size_t kChecksumSize = 4;
inline constexpr std::size_t kHeaderSize = 146;
inline constexpr std::size_t kKeyAreaOffset = kChecksumSize + kHeaderSize;  // 150

// Fields of the deciphered header.
inline constexpr std::size_t kMagicOffset = 0;           // "HXPK", our writer's mark
inline constexpr std::size_t kVersionOffset = 4;         // format version, 1
inline constexpr std::size_t kKeyRecordCountOffset = 101;
inline constexpr std::size_t kEntryCountOffset = 113;
inline constexpr std::size_t kKeyRecordSizeOffset = 125;
inline constexpr std::size_t kTableSizeOffset = 129;
inline constexpr std::size_t kSaltOffset = 133;
inline constexpr std::size_t kSaltSize = 13;
inline constexpr char kMagic[4] = {'H', 'X', 'P', 'K'};
inline constexpr std::uint8_t kFormatVersion = 1;

// The archive key: 32 bytes, itself the pass phrase of every entry and block.
inline constexpr std::size_t kArchiveKeySize = 32;

// A file table record: uint32 L in clear, then L enciphered entry bytes:
// NameLen, Name, PathLen, Path, then the fixed part.
inline constexpr std::size_t kReservedSize = 24;
inline constexpr std::size_t kFixedPartSize = kReservedSize + 12;     // 36
inline constexpr std::size_t kEntryOverhead = 8 + kFixedPartSize;      // 44 = L - NameLen - PathLen
inline constexpr std::uint32_t kFolderAttribute = 0x10;
// The first reserved byte says how a file's block holds its contents; only
// kStoredMethod changes the reading, so that packs whose writer left it
// zero, or filled it otherwise, read as before.
inline constexpr std::size_t kMethodOffset = 0;  // within the reserved bytes
inline constexpr std::uint8_t kStoredMethod = 1;  // the contents as they are: no compression, no cipher

using Salt = std::array<std::uint8_t, kSaltSize>;
using ArchiveKey = std::array<std::uint8_t, kArchiveKeySize>;

struct PackHeader {
  std::int32_t keyRecordCount = 0;
  std::int32_t entryCount = 0;
  std::int32_t keyRecordSize = 0;
  std::int32_t tableSize = 0;
  Salt salt{};
};

struct FileEntry {
  std::string name;  // 8-bit, system code page
  std::string path;  // backslash-separated, relative to the destination
  std::int32_t unpackedSize = 0;
  std::uint32_t attributes = 0;
  std::int32_t blockSize = 0;
  std::array<std::uint8_t, kReservedSize> reserved{};

  bool isFolder() const { return (attributes & kFolderAttribute) != 0; }
  // The block is the file's bytes as they are (BlockSize = UnpackedSize).
  bool isStored() const { return reserved[kMethodOffset] == kStoredMethod; }
  // Path and name as one relative path, for messages and listings.
  std::string displayPath() const;
};

inline std::int32_t loadInt32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                   std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
}
inline std::uint32_t loadUInt32(const std::uint8_t* p) { return static_cast<std::uint32_t>(loadInt32(p)); }
inline void storeUInt32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void storeInt32(std::uint8_t* p, std::int32_t v) { storeUInt32(p, static_cast<std::uint32_t>(v)); }

}  // namespace hx::pack
