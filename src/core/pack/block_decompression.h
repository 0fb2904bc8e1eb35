// Decoding one bzip2 stream held in memory: the file block of a pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "pack/byte_buffer.h"
#include "platform/error.h"

namespace hx::pack {

class EBZip2Error : public hx::Error {
 public:
  EBZip2Error(int code, const std::string& message) : hx::Error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

class EBZDecompressionError : public EBZip2Error {
 public:
  // `reached` is the size the output buffer had grown to when decoding stopped.
  EBZDecompressionError(int code, std::size_t reached);
  std::size_t outputReached() const { return reached_; }

 private:
  std::size_t reached_;
};

// The code reported for a stream that ends before its end-of-stream marker
// and for output beyond `outputLimit`.
inline constexpr int kStreamCutShort = -7;
inline constexpr int kOutputTooLarge = -8;

// No pack length reaches 2 GiB.
inline constexpr std::size_t kMaxPackLength = std::numeric_limits<std::int32_t>::max();

// The memory libbz2 asks for, kept from one stream to the next. Its largest
// piece, 400 kB per step of the level digit, would otherwise be fresh pages
// for every file, which cost more than decoding a small file. One object a
// thread.
class DecoderMemory {
 public:
  DecoderMemory() = default;
  ~DecoderMemory();
  DecoderMemory(const DecoderMemory&) = delete;
  DecoderMemory& operator=(const DecoderMemory&) = delete;

  void* allocate(std::size_t size);
  void release(void* memory);

 private:
  struct Kept {
    void* memory;
    std::size_t size;
  };
  std::vector<Kept> kept_;
};

// Decodes `input` completely. `expectedLength` (0: unknown) sizes the output
// buffer, allocated once unless the guess was short (then it doubles, by at
// least the input length rounded up to 256 bytes) or more than the blocks can
// hold (then it gets only that). Decoding stops with kOutputTooLarge once the output
// would exceed `outputLimit`.
ByteBuffer DecompressBlock(const std::uint8_t* input, std::size_t inputLength, std::size_t expectedLength,
                           std::size_t outputLimit = kMaxPackLength);
// The same into `out`, whose memory is reused from one block to the next, as
// is libbz2's when `memory` is given.
void DecompressBlock(const std::uint8_t* input, std::size_t inputLength, std::size_t expectedLength,
                     std::size_t outputLimit, ByteBuffer& out, DecoderMemory* memory = nullptr);

// The output held at a time by DecompressBlockTo: small enough to stay in
// the processor's cache, where a whole large file's buffer would be fresh
// memory the system first has to map in, page by page.
inline constexpr std::size_t kDecodeWindow = std::size_t{1} << 20;

// Decodes `input` as DecompressBlock does, with the same failures and the
// same sizes in them, but hands the output to `sink` in pieces of
// `window`'s size (grown to kDecodeWindow) instead of holding it whole.
// Returns the decoded length.
std::size_t DecompressBlockTo(const std::uint8_t* input, std::size_t inputLength, std::size_t expectedLength,
                              std::size_t outputLimit, ByteBuffer& window,
                              const std::function<void(const std::uint8_t*, std::size_t)>& sink,
                              DecoderMemory* memory = nullptr);

}  // namespace hx::pack
