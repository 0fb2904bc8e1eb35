#include "pack/pack_reader.h"

#include <algorithm>
#include <new>

#include "pack/crc32.h"
#include "pack/entry_path_check.h"
#include "pack/pack_codec.h"
#include "pack/rijndael.h"
#include "pack/secure_wipe.h"
#include "platform/error.h"

namespace hx::pack {
namespace {

// The explicit length keeps zero bytes of the key in the phrase. The view borrows from key, which
// must outlive it.
std::string_view asPhrase(const ArchiveKey& key) {
  return {reinterpret_cast<const char*>(key.data()), key.size()};
}

// Smallest file table record: the length field and an entry with empty name and path.
constexpr std::int64_t kMinRecordSize = 4 + kEntryOverhead;

}  // namespace

PackReader::PackReader(platform::FileSystem& files, const std::string& archiveName,
                       std::string_view headerPassphrase, const std::function<void()>& beforeRecord)
    : PackReader(files.open(archiveName, platform::OpenMode::Read, platform::Share::DenyWrite), headerPassphrase,
                 beforeRecord) {}

PackReader::PackReader(std::unique_ptr<platform::File> file, std::string_view headerPassphrase,
                       const std::function<void()>& beforeRecord)
    : file_(std::move(file)) {
  fileSize_ = file_->size();
  readHeader(headerPassphrase);
  readTable(beforeRecord);
  file_->seek(dataStart_);
}

PackReader::~PackReader() { secureWipe(archiveKey_.data(), archiveKey_.size()); }

void PackReader::readHeader(std::string_view headerPassphrase) {
  try {
    auto& file = *file_;
    std::uint8_t checksum[kChecksumSize];
    HeaderBytes plain;
    file.readExact(checksum, sizeof checksum);
    file.readExact(plain.data(), plain.size());
    TCipher_Rijndael(headerPassphrase).DecipherBuffer(plain.data(), plain.data(), plain.size());
    if (crc32(0, plain.data(), plain.size()) != loadUInt32(checksum))
      throw hx::Error("Error - archive header checksum comparison failed");
    header_ = parseHeader(plain);

    if (header_.keyRecordCount < 1 || header_.keyRecordSize < static_cast<std::int32_t>(kArchiveKeySize))
      throw hx::Error("Error - archive key area is invalid (" + std::to_string(header_.keyRecordCount) +
                      " records of " + std::to_string(header_.keyRecordSize) + " bytes)");
    dataStart_ = static_cast<std::int64_t>(kKeyAreaOffset) +
                 std::int64_t{header_.keyRecordCount} * std::int64_t{header_.keyRecordSize};
    if (dataStart_ > fileSize_) throw hx::Error("Error - archive key area reaches past the end of the file");

    const std::string phrase = keyAreaPassphrase(headerPassphrase, header_.salt);
    file.readExact(archiveKey_.data(), archiveKey_.size());
    TCipher_Rijndael(phrase).DecipherBuffer(archiveKey_.data(), archiveKey_.data(), archiveKey_.size());
  } catch (const std::exception& e) {
    throw hx::Error(std::string("UnpackArchive: error reading archive header: \r\n") + e.what());
  }
}

void PackReader::readTable(const std::function<void()>& beforeRecord) {
  auto& file = *file_;
  if (header_.tableSize < 0 || header_.tableSize > fileSize_ - dataStart_)
    throw hx::Error("UnpackArchive: invalid file table size: " + std::to_string(header_.tableSize));
  tableStart_ = fileSize_ - header_.tableSize;
  if (header_.entryCount < 0 || header_.entryCount > header_.tableSize / kMinRecordSize)
    throw hx::Error("UnpackArchive: invalid entry count: " + std::to_string(header_.entryCount));

  // One read for the whole table saves two system calls per record. Its
  // size was checked against the file above, so the file justifies the
  // allocation.
  std::vector<std::uint8_t> table;
  try {
    table.resize(static_cast<std::size_t>(header_.tableSize));
  } catch (const std::bad_alloc&) {
    throw hx::Error("UnpackArchive: can not allocate header1");
  }
  file.seek(tableStart_);
  if (!table.empty()) file.readExact(table.data(), table.size());
  std::size_t at = 0;
  std::int64_t position = tableStart_;
  std::int64_t blockBytes = 0;
  std::unique_ptr<TCipher_Rijndael> cipher;
  for (std::int32_t i = 0; i < header_.entryCount; ++i) {
    if (beforeRecord) beforeRecord();
    try {
      entries_.emplace_back();
    } catch (const std::bad_alloc&) {
      throw hx::Error("UnpackArchive: can not allocate pheader");
    }
    if (table.size() - at < 4) throw platform::PlatformError("Stream read error");
    const std::uint32_t length = loadUInt32(table.data() + at);
    at += 4;
    position += 4;
    if (length > static_cast<std::uint64_t>(fileSize_ - position))
      throw hx::Error("UnpackArchive: file table record " + std::to_string(i + 1) +
                      " reaches past the end of the file, length = " + std::to_string(length));
    std::uint8_t* record = table.data() + at;
    at += length;
    position += length;
    try {
      // One key set-up for the whole table: deriving it costs more than a record.
      if (!cipher) cipher = std::make_unique<TCipher_Rijndael>(asPhrase(archiveKey_));
      cipher->ResetChain();
      cipher->DecipherBuffer(record, record, length);
    } catch (const std::exception&) {
      throw hx::Error("UnpackArchive: header decoding error.");
    }
    FileEntry& entry = entries_.back();
    try {
      entry = parseEntry(record, length, i);
    } catch (...) {
      secureWipe(record, length);
      throw;
    }
    secureWipe(record, length);
    checkEntryPath(entry);
    if (entry.unpackedSize < 0 || entry.blockSize < 0)
      throw hx::Error("UnpackArchive: invalid sizes in entry \"" + entry.displayPath() +
                      "\": unpacked size = " + std::to_string(entry.unpackedSize) +
                      ", block size = " + std::to_string(entry.blockSize));
    totalBytes_ += entry.blockSize;
    if (!entry.isFolder()) blockBytes += entry.blockSize;
  }
  if (blockBytes > tableStart_ - dataStart_)
    throw hx::Error("UnpackArchive: the file blocks reach past the data area (" + std::to_string(blockBytes) +
                    " bytes in " + std::to_string(tableStart_ - dataStart_) + ")");
}

void PackReader::readRawBlock(const FileEntry& entry, ByteBuffer& block) {
  const std::int32_t blockSize = entry.blockSize;
  try {
    block.resize(static_cast<std::size_t>(blockSize));
  } catch (const std::bad_alloc&) {
    throw hx::Error("UnpackArchive: error allocating file block, size = " + std::to_string(blockSize));
  }
  file_->readExact(block.data(), block.size());
}

void PackReader::readDeciphered(const FileEntry& entry) {
  readRawBlock(entry, block_);
  // Deriving the key costs more than deciphering a small file's block.
  if (!decoder_) decoder_ = std::make_unique<FileBlockDecoder>(archiveKey_);
  decoder_->decipher(block_.data(), block_.size());
}

void PackReader::checkStored(const FileEntry& entry, const std::string& target) {
  // A stored block is its file: any other length is a damaged entry, found
  // before a byte of it is handed on.
  if (entry.blockSize != entry.unpackedSize) throw EFileBlockDamaged(decompressError(entry.blockSize, 0, target));
}

const ByteBuffer& PackReader::readBlock(const FileEntry& entry, const std::string& target) {
  if (entry.isStored()) {
    checkStored(entry, target);
    readRawBlock(entry, contents_);
    return contents_;
  }
  readDeciphered(entry);
  std::size_t reached = 0;
  if (!decoder_->decode(block_.data(), block_.size(), static_cast<std::size_t>(entry.unpackedSize), contents_,
                                reached))
    throw EFileBlockDamaged(decompressError(entry.blockSize, reached, target));
  return contents_;
}

void PackReader::readBlockTo(const FileEntry& entry, const std::string& target,
                             const std::function<void(const std::uint8_t*, std::size_t)>& sink) {
  if (entry.isStored()) {
    checkStored(entry, target);
    // Through a window: a large stored file needs no buffer of its size.
    constexpr std::size_t kWindow = 1u << 20;
    window_.resize(std::min<std::size_t>(kWindow, static_cast<std::size_t>(entry.blockSize)));
    for (std::size_t left = static_cast<std::size_t>(entry.blockSize); left > 0;) {
      const std::size_t n = std::min(left, window_.size());
      file_->readExact(window_.data(), n);
      sink(window_.data(), n);
      left -= n;
    }
    return;
  }
  readDeciphered(entry);
  std::size_t reached = 0;
  if (!decoder_->decodeTo(block_.data(), block_.size(), static_cast<std::size_t>(entry.unpackedSize),
                                  window_, sink, reached))
    throw EFileBlockDamaged(decompressError(entry.blockSize, reached, target));
}

}  // namespace hx::pack
