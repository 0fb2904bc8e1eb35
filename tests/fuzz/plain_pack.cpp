/*
 * Enciphers a plain pack in place, from the header to the key area, the file table and the data
 * blocks, and finds each part from fields read while they are still in clear. The table is handled
 * before the data because its entries give the block sizes. Lengths are checked before a part is
 * touched, and a part that does not fit is left in clear.
 */
#include "plain_pack.h"

#include <algorithm>

#include "pack/crc32.h"
#include "pack/pack_codec.h"
#include "pack/rijndael.h"

namespace hx::pack::fuzzing {
namespace {

std::uint8_t* bytesAt(std::string& s, std::size_t offset) { return reinterpret_cast<std::uint8_t*>(s.data()) + offset; }

}  // namespace

std::string encipherPlainPack(std::string s, std::string_view headerPassphrase) {
  if (s.size() < kKeyAreaOffset) return s;
  HeaderBytes header;
  std::copy_n(bytesAt(s, kChecksumSize), kHeaderSize, header.begin());
  const PackHeader h = parseHeader(header);
  storeUInt32(bytesAt(s, 0), crc32(0, header.data(), header.size()));
  TCipher_Rijndael(headerPassphrase).EncipherBuffer(bytesAt(s, kChecksumSize), bytesAt(s, kChecksumSize), kHeaderSize);

  std::string key;
  if (h.keyRecordCount >= 1 && h.keyRecordSize >= 32 && s.size() >= kKeyAreaOffset + kArchiveKeySize) {
    // Taken before the key area is enciphered over it, since the records and blocks need the clear
    // key.
    key.assign(s, kKeyAreaOffset, kArchiveKeySize);
    TCipher_Rijndael(keyAreaPassphrase(headerPassphrase, h.salt))
        .EncipherBuffer(bytesAt(s, kKeyAreaOffset), bytesAt(s, kKeyAreaOffset), kArchiveKeySize);
  } else {
    return s;
  }
  const std::int64_t size = static_cast<std::int64_t>(s.size());
  if (h.tableSize < 0 || h.tableSize > size) return s;
  const std::int64_t tableStart = size - h.tableSize;

  std::vector<std::int32_t> blocks;
  std::int64_t pos = tableStart;
  for (std::int32_t i = 0; i < h.entryCount && pos + 4 <= size; ++i) {
    const std::uint32_t length = loadUInt32(bytesAt(s, static_cast<std::size_t>(pos)));
    // Compared in 64 bits, so a length near 4 GB cannot wrap past the check.
    if (static_cast<std::int64_t>(length) > size - pos - 4) break;
    std::uint8_t* record = bytesAt(s, static_cast<std::size_t>(pos + 4));
    if (length >= kEntryOverhead) {
      std::uint8_t* fixed = record + length - kFixedPartSize;
      std::uint8_t* unpacked = fixed + kReservedSize;
      // Must happen before the record is enciphered, as must reading the block size below. A
      // folder has no block.
      if (loadInt32(unpacked) > kMaxFuzzUnpackedSize) storeInt32(unpacked, kMaxFuzzUnpackedSize);
      if (!(loadUInt32(fixed + kReservedSize + 4) & kFolderAttribute)) blocks.push_back(loadInt32(fixed + kReservedSize + 8));
    }
    TCipher_Rijndael(key).EncipherBuffer(record, record, length);
    pos += 4 + static_cast<std::int64_t>(length);
  }
  std::int64_t data = static_cast<std::int64_t>(kKeyAreaOffset) + std::int64_t{h.keyRecordCount} * h.keyRecordSize;
  for (const std::int32_t b : blocks) {
    // PackImage::decode skips the same entries, so both agree on where each block begins.
    if (b < 1) continue;
    if (data + b > tableStart) break;
    TCipher_Rijndael(key).EncipherBuffer(bytesAt(s, static_cast<std::size_t>(data)), bytesAt(s, static_cast<std::size_t>(data)),
                                         static_cast<std::size_t>(b));
    data += b;
  }
  return s;
}

}  // namespace hx::pack::fuzzing
