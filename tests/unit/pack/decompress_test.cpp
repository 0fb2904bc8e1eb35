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
  EXPECT_EQ(block.size(), 14u);  // signature, digit, end marker, combined CRC
  EXPECT_EQ(decompress(block, 0), "");
}

TEST(DecompressBlock, BytesAfterTheEndMarkerAreIgnored) {
  auto block = compress("contents");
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
  badDigit[3] = '0';
  auto badMagic = good;
  badMagic[0] = 'X';
  auto flipped = good;
  flipped[good.size() / 2] ^= 0x10;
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
    decompress(block, 10, 11);
    FAIL() << "no exception";
  } catch (const EBZDecompressionError& e) {
    EXPECT_EQ(e.code(), kOutputTooLarge);
    EXPECT_EQ(e.outputReached(), 11u);
  }
  EXPECT_EQ(decompress(block, 10, text.size()), text);
}

}  // namespace
}  // namespace hx::pack
