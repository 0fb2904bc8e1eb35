/*
 * Compresses a block held in memory into one complete bzip2 stream. CompressBlock allocates anew
 * for each call, while BlockCompressor keeps its output buffer and bzip2's working memory for the
 * next one. Its compress passes allocate and release to the library as callbacks, with the object
 * as their context. The returned pointer leads into output_, so the stream must be used or copied
 * before the next compress or the object's end.
 */
#include "pack/block_compression.h"

#include <bzlib.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/error.h"

namespace hx::pack {
namespace {

// bzip2's documented worst case: 1 % more than the input plus 600 bytes.
std::size_t worstCase(std::size_t length) { return length + length / 100 + 600; }

void checkLength(std::size_t length) {
  // bzip2 counts in unsigned int, and half its range leaves room for the worst case too: with 32
  // bits, 2147483647 bytes of input need 2168959083 of output.
  if (length > UINT_MAX / 2) throw hx::Error("CompressBlock: input too large");
}

}  // namespace

std::vector<std::uint8_t> CompressBlock(const std::uint8_t* input, std::size_t length, int level) {
  checkLength(length);
  std::vector<std::uint8_t> out(worstCase(length));
  // Goes in as the room available and comes back as the stream's length. An input of 1000 bytes
  // gets 1610 bytes of room.
  auto outLength = static_cast<unsigned int>(out.size());
  const int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &outLength,
                                          const_cast<char*>(reinterpret_cast<const char*>(input)),
                                          static_cast<unsigned int>(length), level, 0, 0);
  if (rc != BZ_OK) throw hx::Error("CompressBlock: error " + std::to_string(rc));
  out.resize(outLength);
  return out;
}

BlockCompressor::~BlockCompressor() {
  for (const Area& a : areas_) std::free(a.memory);
}

void* BlockCompressor::allocate(void* self, int count, int size) {
  auto& areas = static_cast<BlockCompressor*>(self)->areas_;
  const std::size_t bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
  for (Area& a : areas) {
    // Only an exact size is reused. Another level asks for other sizes, which adds areas while the
    // old ones stay until the destructor.
    if (!a.inUse && a.size == bytes) {
      a.inUse = true;
      return a.memory;
    }
  }
  // malloc(0) may return null, which bzip2 would take for a lack of memory.
  void* memory = std::malloc(bytes ? bytes : 1);
  if (!memory) return nullptr;
  try {
    areas.push_back({memory, bytes, true});
  } catch (...) {
    // An area missing from the list would never be freed, and no exception may pass through the C
    // library; null makes it report a memory error instead.
    std::free(memory);
    return nullptr;
  }
  return memory;
}

void BlockCompressor::release(void* self, void* memory) {
  for (Area& a : static_cast<BlockCompressor*>(self)->areas_)
    if (a.memory == memory) a.inUse = false;
}

std::uint8_t* BlockCompressor::compress(const std::uint8_t* input, std::size_t length, int level,
                                        std::size_t& streamLength) {
  checkLength(length);
  if (output_.size() < worstCase(length)) {
    // Emptied first, so that growing copies no old bytes.
    output_.clear();
    output_.shrink_to_fit();
    output_.resize(worstCase(length));
  }
  // What BZ2_bzBuffToBuffCompress does, with our memory: the same stream.
  bz_stream stream{};
  stream.bzalloc = &BlockCompressor::allocate;
  stream.bzfree = &BlockCompressor::release;
  stream.opaque = this;
  int rc = BZ2_bzCompressInit(&stream, level, 0, 0);
  if (rc != BZ_OK) throw hx::Error("CompressBlock: error " + std::to_string(rc));
  stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input));
  stream.avail_in = static_cast<unsigned int>(length);
  stream.next_out = reinterpret_cast<char*>(output_.data());
  // The room for this length, not the whole of a larger kept buffer, because the stream's length
  // is worked out from it below: 1610 with 1200 left gives 410.
  stream.avail_out = static_cast<unsigned int>(worstCase(length));
  rc = BZ2_bzCompress(&stream, BZ_FINISH);
  const unsigned int left = stream.avail_out;
  // Ended before the result is judged, so the areas are free for reuse even when the call throws.
  BZ2_bzCompressEnd(&stream);
  // Output was still pending when the room ran out.
  if (rc == BZ_FINISH_OK) rc = BZ_OUTBUFF_FULL;
  if (rc != BZ_STREAM_END) throw hx::Error("CompressBlock: error " + std::to_string(rc));
  streamLength = worstCase(length) - left;
  return output_.data();
}

}  // namespace hx::pack
