#include "pack/block_decompression.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <new>
#include <string>

#include "pack/bzip2_blocks.h"

namespace hx::pack {
namespace {

// A block cannot expand by more than this before its length is suspect.
// Beyond it the output is sized for no more than the stream's blocks can
// hold, so a forged length in a pack costs no memory the data cannot produce
// while a true one is still allocated once.
constexpr std::size_t kTrustedRatio = 1024;

std::size_t mostOutput(const std::uint8_t* input, std::size_t inputLength) {
  const std::uint64_t blocks = countBlockMarks(input, inputLength);
  const std::uint64_t most = blocks * maxBlockOutput(inputLength >= 4 ? input[3] : '9');
  return static_cast<std::size_t>(std::min<std::uint64_t>(most, kMaxPackLength));
}

class StreamGuard {
 public:
  explicit StreamGuard(bz_stream& stream) : stream_(stream) {}
  ~StreamGuard() {
    if (active_) BZ2_bzDecompressEnd(&stream_);
  }
  int end() {
    active_ = false;
    return BZ2_bzDecompressEnd(&stream_);
  }
  void started() { active_ = true; }

 private:
  bz_stream& stream_;
  bool active_ = false;
};

// libbz2 counts in unsigned int; a window of the output vector at most that big.
unsigned int window(std::size_t n) { return static_cast<unsigned int>(std::min<std::size_t>(n, UINT_MAX)); }

}  // namespace

EBZDecompressionError::EBZDecompressionError(int code, std::size_t reached)
    : EBZip2Error(code, "error " + std::to_string(code)), reached_(reached) {}

ByteBuffer DecompressBlock(const std::uint8_t* input, std::size_t inputLength, std::size_t expectedLength,
                           std::size_t outputLimit) {
  ByteBuffer out;
  DecompressBlock(input, inputLength, expectedLength, outputLimit, out);
  out.shrink_to_fit();
  return out;
}

void DecompressBlock(const std::uint8_t* input, std::size_t inputLength, std::size_t expectedLength,
                     std::size_t outputLimit, ByteBuffer& out) {
  const std::size_t step = std::max<std::size_t>((inputLength + 255) & ~std::size_t{255}, 256);
  std::size_t size = expectedLength ? expectedLength : step;
  if (size / kTrustedRatio > inputLength) size = std::min(size, std::max(step, mostOutput(input, inputLength)));
  size = std::min(size, outputLimit);

  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    throw EBZDecompressionError(BZ_MEM_ERROR, 0);
  }

  bz_stream stream{};
  stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input));
  stream.avail_in = window(inputLength);
  stream.next_out = reinterpret_cast<char*>(out.data());
  stream.avail_out = window(out.size());
  StreamGuard guard(stream);
  int rc = BZ2_bzDecompressInit(&stream, 0, 0);
  if (rc < 0) throw EBZDecompressionError(rc, out.size());
  guard.started();

  std::size_t consumed = 0;
  std::size_t produced = 0;
  for (;;) {
    const unsigned int inBefore = stream.avail_in;
    const unsigned int outBefore = stream.avail_out;
    rc = BZ2_bzDecompress(&stream);
    consumed += inBefore - stream.avail_in;
    produced += outBefore - stream.avail_out;
    if (rc < 0) throw EBZDecompressionError(rc, out.size());
    if (rc == BZ_STREAM_END) break;
    if (stream.avail_in == 0 && consumed < inputLength) {
      stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input + consumed));
      stream.avail_in = window(inputLength - consumed);
      continue;
    }
    // libbz2 returns early only for want of input or of output space.
    if (stream.avail_out > 0) throw EBZDecompressionError(kStreamCutShort, out.size());
    if (produced < out.size()) {  // more room than one call of libbz2 could see
      stream.next_out = reinterpret_cast<char*>(out.data() + produced);
      stream.avail_out = window(out.size() - produced);
      continue;
    }
    if (out.size() >= outputLimit) throw EBZDecompressionError(kOutputTooLarge, out.size());
    try {
      // Doubling: a short guess costs a few copies, not a libbz2 call per step.
      const std::size_t grown = std::min(std::max(out.size() + step, out.size() * 2), outputLimit);
      out.resize(grown);
    } catch (const std::bad_alloc&) {
      throw EBZDecompressionError(BZ_MEM_ERROR, out.size());
    }
    stream.next_out = reinterpret_cast<char*>(out.data() + produced);
    stream.avail_out = window(out.size() - produced);
  }
  rc = guard.end();
  if (rc < 0) throw EBZDecompressionError(rc, out.size());
  out.resize(produced);
}

}  // namespace hx::pack
