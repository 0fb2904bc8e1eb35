/*
 * Drives libbz2 over a stream held in memory, either into one growing buffer or through a reused
 * window whose contents go to a callback. Both routes take their sizes from firstOutputSize and
 * grownOutputSize, so a failure reports the same size on either. A DecoderMemory, when given,
 * stands in for libbz2's allocator and must outlive the stream using it. Failures of libbz2 and of
 * buffer allocation leave as EBZDecompressionError, with StreamGuard releasing the decoder state
 * on the way out.
 */
#include "pack/block_decompression.h"

#include <bzlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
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

// An upper bound, since chance look-alikes of a mark are counted too. One mark at level '1' gives
// (100000 / 5 + 1) * 259 = 5180259 bytes. Input too short to hold a level digit is treated as
// level 9, the largest.
std::size_t mostOutput(const std::uint8_t* input, std::size_t inputLength) {
  const std::uint64_t blocks = countBlockMarks(input, inputLength);
  const std::uint64_t most = blocks * maxBlockOutput(inputLength >= 4 ? input[3] : '9');
  return static_cast<std::size_t>(std::min<std::uint64_t>(most, kMaxPackLength));
}

// Must be declared after the stream it refers to, so that it is destroyed first. It stays idle
// until started(), because a failed init leaves no state to end.
class StreamGuard {
 public:
  explicit StreamGuard(bz_stream& stream) : stream_(stream) {}
  ~StreamGuard() {
    if (active_) BZ2_bzDecompressEnd(&stream_);
  }
  int end() {
    // Cleared first so the destructor does not end the stream a second time.
    active_ = false;
    return BZ2_bzDecompressEnd(&stream_);
  }
  void started() { active_ = true; }

 private:
  bz_stream& stream_;
  bool active_ = false;
};

// A kept piece's size sits in front of it; 16 bytes keep the rest aligned.
constexpr std::size_t kHeader = 16;
constexpr std::size_t kMostKept = 4;

void* allocateFor(void* opaque, int count, int size) {
  // A negative value would become a huge size_t; libbz2 takes null as out of memory.
  if (count < 0 || size < 0) return nullptr;
  const auto bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(size);
  return static_cast<DecoderMemory*>(opaque)->allocate(bytes);
}

void releaseFor(void* opaque, void* memory) { static_cast<DecoderMemory*>(opaque)->release(memory); }

// Has to run before BZ2_bzDecompressInit, which puts in its own malloc and free where the pointers
// are null.
void useMemory(bz_stream& stream, DecoderMemory* memory) {
  if (!memory) return;
  stream.bzalloc = allocateFor;
  stream.bzfree = releaseFor;
  stream.opaque = memory;
}

// libbz2 counts in unsigned int; a window of the output vector at most that big.
unsigned int libbz2Count(std::size_t n) { return static_cast<unsigned int>(std::min<std::size_t>(n, UINT_MAX)); }

// Rounds up to a multiple of 256 and never gives 0: 0 and 1 give 256, 257 gives 512. Growth by
// this step therefore always makes progress.
std::size_t growthStep(std::size_t inputLength) {
  return std::max<std::size_t>((inputLength + 255) & ~std::size_t{255}, 256);
}

std::size_t firstOutputSize(const std::uint8_t* input, std::size_t inputLength, std::size_t expectedLength,
                            std::size_t outputLimit) {
  const std::size_t step = growthStep(inputLength);
  std::size_t size = expectedLength ? expectedLength : step;
  // The input is scanned for marks only when the ratio is suspect. For 1000 input bytes and an
  // expected 100000000, the quotient 97656 exceeds 1000, so one level '1' block cuts the size to
  // 5180259.
  if (size / kTrustedRatio > inputLength) size = std::min(size, std::max(step, mostOutput(input, inputLength)));
  return std::min(size, outputLimit);
}

std::size_t grownOutputSize(std::size_t size, std::size_t step, std::size_t outputLimit) {
  // Doubling: a short guess costs a few copies, not a libbz2 call per step.
  return std::min(std::max(size + step, size * 2), outputLimit);
}

}  // namespace

DecoderMemory::~DecoderMemory() {
  // Kept pointers lie kHeader bytes past what malloc returned, so they are moved back before
  // freeing. Pieces still lent out are not in the list.
  for (const Kept& k : kept_) std::free(static_cast<char*>(k.memory) - kHeader);
}

// Reuses a piece only on an exact size match, with its old contents left in place. Taking it off
// the list keeps it from being lent twice.
void* DecoderMemory::allocate(std::size_t size) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->size != size) continue;
    void* memory = it->memory;
    kept_.erase(it);
    return memory;
  }
  auto* raw = static_cast<char*>(std::malloc(size + kHeader));
  if (!raw) return nullptr;
  *reinterpret_cast<std::size_t*>(raw) = size;
  return raw + kHeader;
}

void DecoderMemory::release(void* memory) {
  if (!memory) return;
  // libbz2's free callback passes no size, so it is read back from the header.
  const std::size_t size = *reinterpret_cast<std::size_t*>(static_cast<char*>(memory) - kHeader);
  // At the limit, the piece released longest ago makes room for the new one.
  if (kept_.size() >= kMostKept) {
    std::free(static_cast<char*>(kept_.front().memory) - kHeader);
    kept_.erase(kept_.begin());
  }
  kept_.push_back({memory, size});
}

EBZDecompressionError::EBZDecompressionError(int code, std::size_t reached)
    : EBZip2Error(code, "error " + std::to_string(code)), reached_(reached) {}

ByteBuffer DecompressBlock(const std::uint8_t* input, std::size_t inputLength, std::size_t expectedLength,
                           std::size_t outputLimit) {
  ByteBuffer out;
  DecompressBlock(input, inputLength, expectedLength, outputLimit, out);
  // Doubling can leave nearly half the capacity unused, and this buffer goes to the caller.
  out.shrink_to_fit();
  return out;
}

// `out` holds exactly the decoded bytes only on a normal return; after an exception it still has
// its working size.
void DecompressBlock(const std::uint8_t* input, std::size_t inputLength, std::size_t expectedLength,
                     std::size_t outputLimit, ByteBuffer& out, DecoderMemory* memory) {
  const std::size_t step = growthStep(inputLength);
  const std::size_t size = firstOutputSize(input, inputLength, expectedLength, outputLimit);

  try {
    out.resize(size);
  } catch (const std::bad_alloc&) {
    throw EBZDecompressionError(BZ_MEM_ERROR, 0);
  }

  bz_stream stream{};
  stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input));
  stream.avail_in = libbz2Count(inputLength);
  stream.next_out = reinterpret_cast<char*>(out.data());
  stream.avail_out = libbz2Count(out.size());
  useMemory(stream, memory);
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
    // Progress is taken from the drop in the avail counters, as each covers only the current
    // window of at most UINT_MAX bytes.
    consumed += inBefore - stream.avail_in;
    produced += outBefore - stream.avail_out;
    if (rc < 0) throw EBZDecompressionError(rc, out.size());
    if (rc == BZ_STREAM_END) break;
    // Reached only when the input is longer than one libbz2 window; the next stretch is handed
    // over.
    if (stream.avail_in == 0 && consumed < inputLength) {
      stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input + consumed));
      stream.avail_in = libbz2Count(inputLength - consumed);
      continue;
    }
    // libbz2 returns early only for want of input or of output space.
    if (stream.avail_out > 0) throw EBZDecompressionError(kStreamCutShort, out.size());
    if (produced < out.size()) {  // more room than one call of libbz2 could see
      stream.next_out = reinterpret_cast<char*>(out.data() + produced);
      stream.avail_out = libbz2Count(out.size() - produced);
      continue;
    }
    if (out.size() >= outputLimit) throw EBZDecompressionError(kOutputTooLarge, out.size());
    try {
      out.resize(grownOutputSize(out.size(), step, outputLimit));
    } catch (const std::bad_alloc&) {
      throw EBZDecompressionError(BZ_MEM_ERROR, out.size());
    }
    // The resize may have moved the buffer, so the output pointer is rebuilt from `produced`.
    stream.next_out = reinterpret_cast<char*>(out.data() + produced);
    stream.avail_out = libbz2Count(out.size() - produced);
  }
  rc = guard.end();
  if (rc < 0) throw EBZDecompressionError(rc, out.size());
  out.resize(produced);
}

}  // namespace hx::pack

namespace hx::pack {

// The sink may already have received pieces when a later fault raises, so the caller must be ready
// to discard them.
std::size_t DecompressBlockTo(const std::uint8_t* input, std::size_t inputLength, std::size_t expectedLength,
                              std::size_t outputLimit, ByteBuffer& window,
                              const std::function<void(const std::uint8_t*, std::size_t)>& sink,
                              DecoderMemory* memory) {
  const std::size_t step = growthStep(inputLength);
  // The buffer DecompressBlock would hold, of which only `window` exists:
  // its size is what a failure reports.
  std::size_t size = firstOutputSize(input, inputLength, expectedLength, outputLimit);
  try {
    if (window.size() < kDecodeWindow) window.resize(kDecodeWindow);
  } catch (const std::bad_alloc&) {
    throw EBZDecompressionError(BZ_MEM_ERROR, 0);
  }

  bz_stream stream{};
  stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input));
  stream.avail_in = libbz2Count(inputLength);
  useMemory(stream, memory);
  StreamGuard guard(stream);
  int rc = BZ2_bzDecompressInit(&stream, 0, 0);
  if (rc < 0) throw EBZDecompressionError(rc, size);
  guard.started();

  std::size_t consumed = 0;
  std::size_t produced = 0;  // handed to the sink
  std::size_t held = 0;      // in the window
  // `produced + held` never exceeds `size`, so the subtraction cannot wrap. With a window of
  // 1048576 and a size of 1500000, the room is first 1048576 and, after that piece is handed over,
  // 451424.
  const auto room = [&] { return std::min(window.size() - held, size - produced - held); };
  for (;;) {
    stream.next_out = reinterpret_cast<char*>(window.data() + held);
    stream.avail_out = libbz2Count(room());
    const unsigned int inBefore = stream.avail_in;
    const unsigned int outBefore = stream.avail_out;
    rc = BZ2_bzDecompress(&stream);
    consumed += inBefore - stream.avail_in;
    held += outBefore - stream.avail_out;
    if (rc < 0) throw EBZDecompressionError(rc, size);
    if (rc == BZ_STREAM_END) break;
    if (stream.avail_in == 0 && consumed < inputLength) {
      stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input + consumed));
      stream.avail_in = libbz2Count(inputLength - consumed);
      continue;
    }
    if (stream.avail_out > 0) throw EBZDecompressionError(kStreamCutShort, size);
    // Only a full window is handed over here. When `size` runs out first, decoding goes on in the
    // same window after `size` has grown.
    if (held == window.size()) {
      sink(window.data(), held);
      produced += held;
      held = 0;
    }
    if (produced + held < size) continue;
    if (size >= outputLimit) throw EBZDecompressionError(kOutputTooLarge, size);
    // Only the number grows, nothing is allocated; it follows the steps DecompressBlock's buffer
    // would take.
    size = grownOutputSize(size, step, outputLimit);
  }
  rc = guard.end();
  if (rc < 0) throw EBZDecompressionError(rc, size);
  // The remainder goes out only once the stream has ended without error; an empty one causes no
  // call.
  if (held > 0) sink(window.data(), held);
  return produced + held;
}

}  // namespace hx::pack
