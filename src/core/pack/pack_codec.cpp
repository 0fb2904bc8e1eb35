/*
 * Converts header and file table records between structs and their little-endian byte layout,
 * working on plain bytes only; ciphering happens elsewhere. Header fields sit at fixed offsets,
 * while an entry is walked with a moving pointer because its name and path vary in length. Parsing
 * and encoding must keep the same field order.
 */
#include "pack/pack_codec.h"

#include <cstring>

#include "platform/error.h"

namespace hx::pack {
namespace {

// Stops at the first zero, or takes all `n` bytes when there is none, so a stored string need not
// be terminated.
std::string takeUpToZero(const std::uint8_t* p, std::size_t n) {
  const auto* end = static_cast<const std::uint8_t*>(std::memchr(p, 0, n));
  return std::string(reinterpret_cast<const char*>(p), end ? static_cast<std::size_t>(end - p) : n);
}

}  // namespace

std::string FileEntry::displayPath() const {
  if (path.empty()) return name;
  if (path.back() == '\\') return path + name;
  return path + "\\" + name;
}

PackHeader parseHeader(const HeaderBytes& plain) {
  PackHeader h;
  h.keyRecordCount = loadInt32(&plain[kKeyRecordCountOffset]);
  h.entryCount = loadInt32(&plain[kEntryCountOffset]);
  h.keyRecordSize = loadInt32(&plain[kKeyRecordSizeOffset]);
  h.tableSize = loadInt32(&plain[kTableSizeOffset]);
  std::memcpy(h.salt.data(), &plain[kSaltOffset], kSaltSize);
  return h;
}

void storeHeader(const PackHeader& header, HeaderBytes& plain) {
  storeInt32(&plain[kKeyRecordCountOffset], header.keyRecordCount);
  storeInt32(&plain[kEntryCountOffset], header.entryCount);
  storeInt32(&plain[kKeyRecordSizeOffset], header.keyRecordSize);
  storeInt32(&plain[kTableSizeOffset], header.tableSize);
  std::memcpy(&plain[kSaltOffset], header.salt.data(), kSaltSize);
}

FileEntry parseEntry(const std::uint8_t* bytes, std::size_t length, std::int64_t index) {
  const auto fail = [&] {
    return hx::Error("UnpackArchive: file table record " + std::to_string(index + 1) +
                     ": name and path lengths do not match its length " + std::to_string(length));
  };
  // This must come first: it covers the read of the name length and keeps the subtraction below
  // from wrapping around.
  if (length < kEntryOverhead) throw fail();
  const std::int32_t nameLen = loadInt32(bytes);
  // Leaves at least 40 bytes after the name, enough to read the path length before it is checked.
  if (nameLen < 0 || static_cast<std::size_t>(nameLen) > length - kEntryOverhead) throw fail();
  const std::uint8_t* p = bytes + 4;
  FileEntry e;
  e.name = takeUpToZero(p, static_cast<std::size_t>(nameLen));
  p += nameLen;
  const std::int32_t pathLen = loadInt32(p);
  p += 4;
  // The sum must match exactly: name "a.txt" (6 with its zero) and path "bin" (4) need a length of
  // 44 + 6 + 4 = 54.
  if (pathLen < 0 || kEntryOverhead + static_cast<std::size_t>(nameLen) + static_cast<std::size_t>(pathLen) != length)
    throw fail();
  // A length of 1 has room for the closing zero alone, so the path stays empty.
  if (pathLen > 1) e.path = takeUpToZero(p, static_cast<std::size_t>(pathLen));
  p += pathLen;
  std::memcpy(e.reserved.data(), p, kReservedSize);
  p += kReservedSize;
  e.unpackedSize = loadInt32(p);
  e.attributes = loadUInt32(p + 4);
  e.blockSize = loadInt32(p + 8);
  return e;
}

std::vector<std::uint8_t> encodeEntry(const FileEntry& entry) {
  const std::size_t nameLen = entry.name.size() + 1;
  // An empty path is stored as length 0 without a terminator, whereas an empty name still takes
  // one zero byte.
  const std::size_t pathLen = entry.path.empty() ? 0 : entry.path.size() + 1;
  // The zero fill supplies the terminators, which the copies below leave out.
  std::vector<std::uint8_t> out(kEntryOverhead + nameLen + pathLen, 0);
  std::uint8_t* p = out.data();
  storeInt32(p, static_cast<std::int32_t>(nameLen));
  std::memcpy(p + 4, entry.name.data(), entry.name.size());
  p += 4 + nameLen;
  storeInt32(p, static_cast<std::int32_t>(pathLen));
  if (pathLen) std::memcpy(p + 4, entry.path.data(), entry.path.size());
  p += 4 + pathLen;
  std::memcpy(p, entry.reserved.data(), kReservedSize);
  p += kReservedSize;
  storeInt32(p, entry.unpackedSize);
  storeUInt32(p + 4, entry.attributes);
  storeInt32(p + 8, entry.blockSize);
  return out;
}

std::string keyAreaPassphrase(std::string_view headerPassphrase, const Salt& salt) {
  std::string phrase(headerPassphrase);
  // The salt goes in as raw bytes with its full size, so zeros inside it count too.
  phrase.append(reinterpret_cast<const char*>(salt.data()), salt.size());
  return phrase;
}

}  // namespace hx::pack
