/*
 * Turns one enciphered file block into the file's contents: decipher it in place first, then
 * decode it whole or through a sink. The cipher and the bzip2 memory are reused from block to
 * block, which ties an object to one thread at a time.
 */
#include "pack/file_block_decoder.h"

#include "pack/block_decompression.h"
#include "platform/error.h"

namespace hx::pack {

FileBlockDecoder::FileBlockDecoder(const ArchiveKey& key)
    : cipher_(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())) {}

void FileBlockDecoder::decipher(std::uint8_t* block, std::size_t length) {
  try {
    // The cipher outlives the block, so its chain starts afresh here; otherwise a block would
    // depend on those deciphered before it.
    cipher_.ResetChain();
    cipher_.DecipherBuffer(block, block, length);
  } catch (const std::exception&) {
    throw hx::Error("UnpackArchive: decoding file error.");
  }
}

bool FileBlockDecoder::decode(const std::uint8_t* block, std::size_t length, std::size_t expected, ByteBuffer& out,
                              std::size_t& reached) {
  try {
    // A stream longer than announced is stopped one byte past the length.
    DecompressBlock(block, length, expected, expected + 1, out, &memory_);
    // With `expected` 100, a longer stream stops at 101 and a short one ends below 100; both fail
    // the comparison.
    reached = out.size();
  } catch (const EBZDecompressionError& e) {
    reached = e.outputReached();
    return false;
  }
  return reached == expected;
}

bool FileBlockDecoder::decodeTo(const std::uint8_t* block, std::size_t length, std::size_t expected,
                                ByteBuffer& window, const std::function<void(const std::uint8_t*, std::size_t)>& sink,
                                std::size_t& reached) {
  try {
    reached = DecompressBlockTo(block, length, expected, expected + 1, window, sink, &memory_);
  } catch (const EBZDecompressionError& e) {
    // Only decoder errors become false; whatever `sink` raises passes through to the caller.
    reached = e.outputReached();
    return false;
  }
  return reached == expected;
}

std::string decompressError(std::int32_t blockSize, std::size_t reached, const std::string& target) {
  return "UnpackArchive: file decompress error, bsize = " + std::to_string(blockSize) +
         ", k = " + std::to_string(reached) + ", file: " + target + ".";
}

}  // namespace hx::pack
