/*
 * Tests decoding into one buffer and decoding through a window that hands its content on piece by
 * piece, and holds the second to the results of the first. In both, the expected length is a hint
 * for reserving room, while the limit is the bound that stops the output. The helpers turn
 * exceptions into plain values, a code or an Outcome, so that successes and failures can be
 * compared in the same way.
 */
#include <gtest/gtest.h>

#include "pack/block_compression.h"
#include "pack/block_decompression.h"
#include "test_bytes.h"

namespace hx::pack {
namespace {

std::vector<std::uint8_t> compress(const std::string& text, int level = 9) {
  return CompressBlock(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), level);
}

std::string decompress(const std::vector<std::uint8_t>& block, std::size_t expected,
                       std::size_t limit = kMaxPackLength) {
  const auto out = DecompressBlock(block.data(), block.size(), expected, limit);
  return {out.begin(), out.end()};
}

// Gives 0 when decoding succeeds, so a case that wrongly decodes shows up as a code mismatch.
// Exceptions of other types pass through.
int failureCode(const std::vector<std::uint8_t>& block, std::size_t expected, std::string* message = nullptr) {
  try {
    decompress(block, expected);
  } catch (const EBZDecompressionError& e) {
    if (message) *message = e.what();
    return e.code();
  }
  return 0;
}

TEST(DecompressBlock, OutputLengthFollowsTheStreamWhateverTheExpectedLength) {
  const std::string text = testing::noisyText(300000);  // several 100k blocks at level 1
  const auto block = compress(text, 1);
  struct Case {
    const char* name;
    std::size_t expected;
  } cases[] = {
      {"exact length", text.size()},
      {"no length given: grows by the input length rounded to 256", 0},
      {"length too short: decoded completely anyway", 1000},
      {"length too long: output is only what the stream holds", text.size() + 4096},
      {"a forged length far beyond the block", 0x7FFFFFF0},
  };
  for (const auto& c : cases) EXPECT_EQ(decompress(block, c.expected), text) << c.name;
}

TEST(DecompressBlock, EmptyFileStream) {
  const auto block = compress("");
  // 3 + 1 + 6 + 4 = 14 bytes.
  EXPECT_EQ(block.size(), 14u);  // signature, digit, end marker, combined CRC
  EXPECT_EQ(decompress(block, 0), "");
}

TEST(DecompressBlock, BytesAfterTheEndMarkerAreIgnored) {
  auto block = compress("contents");
  // Decoding has to stop at the end marker instead of at the end of the input, or these seven
  // bytes would be taken for a damaged second stream.
  block.insert(block.end(), {'j', 'u', 'n', 'k', 0, 1, 2});
  EXPECT_EQ(decompress(block, 8), "contents");
}

TEST(DecompressBlock, DamagedStreamsFailWithTheLibraryCode) {
  const std::string text = testing::noisyText(5000);
  const auto good = compress(text);
  struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    int code;
    const char* message;
  };
  auto badDigit = good;
  // The digit gives the block size and runs from 1 to 9, so 0 is rejected like a missing
  // signature, before any data is decoded.
  badDigit[3] = '0';
  auto badMagic = good;
  badMagic[0] = 'X';
  auto flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  // What remains is undamaged and merely runs out, which gives a code of its own, different from
  // that of corrupt data.
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  const Case cases[] = {
      {"block size digit 0", badDigit, -5, "error -5"},
      {"no signature", badMagic, -5, "error -5"},
      {"one byte changed in the compressed data", flipped, -4, "error -4"},
      {"cut short before the end marker", cut, kStreamCutShort, "error -7"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(failureCode(c.block, text.size(), &message), c.code) << c.name;
    EXPECT_EQ(message, c.message) << c.name;
  }
}

TEST(DecompressBlock, StopsAtTheOutputLimitAndSaysHowFarItGot) {
  const std::string text(100000, 'z');
  const auto block = compress(text);
  try {
    // The stream holds 100000 bytes, so output ends at the limit of 11 and the exception reports
    // that size.
    decompress(block, 10, 11);
    FAIL() << "no exception";
  } catch (const EBZDecompressionError& e) {
    EXPECT_EQ(e.code(), kOutputTooLarge);
    EXPECT_EQ(e.outputReached(), 11u);
  }
  // The limit itself is allowed: exactly 100000 bytes under a limit of 100000 succeed, although
  // only 10 were expected.
  EXPECT_EQ(decompress(block, 10, text.size()), text);
}

// What decoding gave: the bytes, or the failure's code and the size reached.
struct Outcome {
  std::string bytes;
  int code = 0;
  std::size_t reached = 0;
  // Compares the bytes as well as both numbers, so a run that fails with the right code at another
  // size still counts as different.
  bool operator==(const Outcome&) const = default;
};

// Used by the test framework when a comparison fails; it prints the size in place of megabytes of
// text.
std::ostream& operator<<(std::ostream& os, const Outcome& o) {
  return os << o.bytes.size() << " bytes, code " << o.code << ", reached " << o.reached;
}

// Leaves bytes empty on failure, as windowed() does, so that two failures compare by code and size
// alone.
Outcome whole(const std::vector<std::uint8_t>& block, std::size_t expected, std::size_t limit) {
  Outcome o;
  try {
    o.bytes = decompress(block, expected, limit);
  } catch (const EBZDecompressionError& e) {
    o.code = e.code();
    o.reached = e.outputReached();
  }
  return o;
}

// The pieces handed over are collected; a failure keeps what came before it
// apart from the outcome, as the unpacker has written it by then.
Outcome windowed(const std::vector<std::uint8_t>& block, std::size_t expected, std::size_t limit,
                 std::vector<std::size_t>* pieces = nullptr, std::string* before = nullptr) {
  Outcome o;
  std::string got;
  ByteBuffer window;
  try {
    const std::size_t n = DecompressBlockTo(block.data(), block.size(), expected, limit, window,
                                            [&](const std::uint8_t* data, std::size_t length) {
                                              got.append(reinterpret_cast<const char*>(data), length);
                                              if (pieces) pieces->push_back(length);
                                            });
    // The returned count must equal the sum of the pieces handed over.
    EXPECT_EQ(n, got.size());
    // Set only once decoding has finished; after an exception the partial output goes to before
    // instead.
    o.bytes = got;
  } catch (const EBZDecompressionError& e) {
    o.code = e.code();
    o.reached = e.outputReached();
    if (before) *before = got;
  }
  return o;
}

TEST(DecompressBlockTo, SameBytesAndSameFailuresAsDecodingWhole) {
  const std::string text = testing::noisyText(2500000, 3);  // more than two windows
  const auto big = compress(text, 1);
  const auto small = compress("twelve bytes");
  const std::string zeros(3 * kDecodeWindow + 17, '\0');
  const auto zeroBlock = compress(zeros, 9);  // expands far beyond 1024 : 1
  auto flipped = big;
  // Three quarters into the stream the bzip2 blocks in front are still good, so whole output has
  // been handed over by the time the damage is met.
  flipped[big.size() * 3 / 4] ^= 0x10;
  const std::vector<std::uint8_t> cut(big.begin(), big.begin() + static_cast<long>(big.size() * 3 / 4));
  struct Case {
    const char* name;
    // Held by reference to avoid copying large streams; the vectors above outlive the table.
    const std::vector<std::uint8_t>& block;
    // In most cases the limit is one above the expected length, so a single surplus byte reveals a
    // longer stream. The 12-byte stream announced as 10 fails at 11; announced as 15 with limit 16
    // it decodes to its 12 bytes without failure.
    std::size_t expected, limit;
  } cases[] = {
      {"exact length over several windows", big, text.size(), text.size() + 1},
      {"announced one byte longer", big, text.size() + 1, text.size() + 2},
      {"announced shorter: stops one byte past it", big, text.size() - 100, text.size() - 99},
      {"no length given: grows as the whole buffer would", big, 0, kMaxPackLength},
      {"a forged length far beyond the block", big, 0x7FFFFFF0, 0x7FFFFFF1},
      {"a small stream announced longer", small, 15, 16},
      {"a small stream announced shorter", small, 10, 11},
      {"zeros beyond the trusted ratio, length right", zeroBlock, zeros.size(), zeros.size() + 1},
      {"zeros with no length given", zeroBlock, 0, kMaxPackLength},
      {"damaged in a later bzip2 block", flipped, text.size(), text.size() + 1},
      {"cut short in a later bzip2 block", cut, text.size(), text.size() + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome expected = whole(c.block, c.expected, c.limit);
    EXPECT_EQ(windowed(c.block, c.expected, c.limit), expected);
  }
  // The damage lies past the first window: that much was handed over first.
  std::string before;
  EXPECT_EQ(windowed(flipped, text.size(), text.size() + 1, nullptr, &before).code, -4);
  // Three quarters of 2500000 is about 1875000 bytes of output. The second window was not yet full
  // at that point, so its content is withheld and exactly one window has arrived.
  EXPECT_EQ(before, text.substr(0, kDecodeWindow));
}

TEST(DecompressBlockTo, HandsOverFullWindowsThenTheRest) {
  const std::string text = testing::noisyText(2 * kDecodeWindow + 5, 4);
  std::vector<std::size_t> pieces;
  EXPECT_EQ(windowed(compress(text, 1), text.size(), text.size() + 1, &pieces).bytes, text);
  EXPECT_EQ(pieces, (std::vector<std::size_t>{kDecodeWindow, kDecodeWindow, 5}));
  // windowed() appends to the list, so the earlier pieces have to go first.
  pieces.clear();
  EXPECT_EQ(windowed(compress("", 9), 0, 1, &pieces).bytes, "");
  // An empty stream hands over nothing at all, not a piece of length 0.
  EXPECT_EQ(pieces, std::vector<std::size_t>{});
}

}  // namespace
}  // namespace hx::pack
