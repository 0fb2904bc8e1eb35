/*
 * Takes a pack apart into clear parts and puts it together again. The layout is checksum, header,
 * key area, data blocks, then the file table at the very end, and both directions follow it. The
 * header passphrase and the salt from the header open the archive key, and that key opens the
 * records and blocks, so decode must go in that order. encodePlain writes the same sequence as
 * encode but skips the ciphers.
 */
#include "pack_image.h"

#include <cstring>
#include <stdexcept>

#include "pack/crc32.h"
#include "pack/rijndael.h"

namespace hx::pack::testing {
namespace {

// A view into the key, not a copy: the key must outlive it. The explicit length keeps NUL bytes in
// the key.
std::string_view phrase(const ArchiveKey& key) { return {reinterpret_cast<const char*>(key.data()), key.size()}; }

// Throws when the n bytes do not fit, so a pack that is cut short ends decode instead of being
// read past its end.
const std::uint8_t* at(const std::string& bytes, std::size_t offset, std::size_t n) {
  if (offset + n > bytes.size()) throw std::runtime_error("PackImage: pack too short");
  return reinterpret_cast<const std::uint8_t*>(bytes.data()) + offset;
}

void append(std::string& out, const void* p, std::size_t n) { out.append(static_cast<const char*>(p), n); }

}  // namespace

PackImage PackImage::decode(const std::string& bytes, std::string_view headerPassphrase) {
  PackImage image;
  std::memcpy(image.header.data(), at(bytes, kChecksumSize, kHeaderSize), kHeaderSize);
  // The stored checksum in front of the header is skipped, not compared.
  TCipher_Rijndael(headerPassphrase).DecipherBuffer(image.header.data(), image.header.data(), kHeaderSize);
  const PackHeader h = image.fields();
  const std::size_t keyArea = static_cast<std::size_t>(h.keyRecordCount) * static_cast<std::size_t>(h.keyRecordSize);
  std::memcpy(image.archiveKey.data(), at(bytes, kKeyAreaOffset, kArchiveKeySize), kArchiveKeySize);
  TCipher_Rijndael(keyAreaPassphrase(headerPassphrase, h.salt))
      .DecipherBuffer(image.archiveKey.data(), image.archiveKey.data(), kArchiveKeySize);
  const auto* tail = at(bytes, kKeyAreaOffset + kArchiveKeySize, keyArea - kArchiveKeySize);
  image.keyAreaTail.assign(tail, tail + keyArea - kArchiveKeySize);

  // The table is found from the end of the pack. Each record follows its length, which is not
  // enciphered: a record of 100 bytes moves pos by 104.
  std::size_t pos = bytes.size() - static_cast<std::size_t>(h.tableSize);
  for (int i = 0; i < h.entryCount; ++i) {
    const std::uint32_t length = loadUInt32(at(bytes, pos, 4));
    const auto* p = at(bytes, pos + 4, length);
    std::vector<std::uint8_t> record(p, p + length);
    TCipher_Rijndael(phrase(image.archiveKey)).DecipherBuffer(record.data(), record.data(), record.size());
    image.records.push_back(std::move(record));
    pos += 4 + length;
  }
  std::size_t data = kKeyAreaOffset + keyArea;
  for (std::size_t i = 0; i < image.records.size(); ++i) {
    const FileEntry e = image.entry(i);
    // Such entries have no block, so block and record numbers differ: with a folder first and a
    // file second, blocks[0] belongs to records[1].
    if (e.isFolder() || e.blockSize < 1) continue;
    const auto* p = at(bytes, data, static_cast<std::size_t>(e.blockSize));
    std::vector<std::uint8_t> block(p, p + e.blockSize);
    TCipher_Rijndael(phrase(image.archiveKey)).DecipherBuffer(block.data(), block.data(), block.size());
    image.blocks.push_back(std::move(block));
    data += static_cast<std::size_t>(e.blockSize);
  }
  return image;
}

std::string PackImage::encode(std::string_view headerPassphrase) const {
  std::string out;
  std::uint8_t checksum[4];
  storeUInt32(checksum, crc32(0, header.data(), header.size()));
  append(out, checksum, 4);
  // The ciphers work on copies, here and below, so the image stays in clear and can be encoded
  // again.
  HeaderBytes h = header;
  TCipher_Rijndael(headerPassphrase).EncipherBuffer(h.data(), h.data(), h.size());
  append(out, h.data(), h.size());
  ArchiveKey key = archiveKey;
  TCipher_Rijndael(keyAreaPassphrase(headerPassphrase, fields().salt)).EncipherBuffer(key.data(), key.data(), key.size());
  append(out, key.data(), key.size());
  append(out, keyAreaTail.data(), keyAreaTail.size());
  for (auto block : blocks) {
    TCipher_Rijndael(phrase(archiveKey)).EncipherBuffer(block.data(), block.data(), block.size());
    append(out, block.data(), block.size());
  }
  for (auto record : records) {
    std::uint8_t length[4];
    storeUInt32(length, static_cast<std::uint32_t>(record.size()));
    TCipher_Rijndael(phrase(archiveKey)).EncipherBuffer(record.data(), record.data(), record.size());
    append(out, length, 4);
    append(out, record.data(), record.size());
  }
  return out;
}

std::string PackImage::encodePlain() const {
  // Zeros hold the place of the checksum, which encipherPlainPack fills in.
  std::string out(kChecksumSize, '\0');
  append(out, header.data(), header.size());
  append(out, archiveKey.data(), archiveKey.size());
  append(out, keyAreaTail.data(), keyAreaTail.size());
  for (const auto& block : blocks) append(out, block.data(), block.size());
  for (const auto& record : records) {
    std::uint8_t length[4];
    storeUInt32(length, static_cast<std::uint32_t>(record.size()));
    append(out, length, 4);
    append(out, record.data(), record.size());
  }
  return out;
}

}  // namespace hx::pack::testing
