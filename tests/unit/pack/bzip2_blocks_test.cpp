/*
 * Cuts inputs at bzip2 block boundaries, compresses the pieces apart and compares the joined
 * result with one compression run, then goes the other way: it maps a finished stream and decodes
 * its blocks one by one. The lengths from bzip2BlockPieces tie both directions together, cutting
 * the input in one test and giving the expected output size of a block in the other. The last test
 * watches how much output room decoding reserves for a right and for a forged length.
 */
#include <gtest/gtest.h>

#include "pack/block_compression.h"
#include "pack/block_decompression.h"
#include "pack/bzip2_blocks.h"
#include "test_bytes.h"

namespace hx::pack {
namespace {

std::vector<std::uint8_t> compress(const std::string& text, std::size_t from, std::size_t length, int level) {
  return CompressBlock(reinterpret_cast<const std::uint8_t*>(text.data()) + from, length, level);
}

// Inputs whose block boundaries fall in different places: in plain text, in
// the middle of a long run, right after runs of exactly 4 and of 255 bytes.
struct Input {
  const char* name;
  std::string bytes;
};

std::vector<Input> inputs() {
  std::string runs;
  // The letter changes at each step, so neighbouring runs cannot merge: i = 0 gives 250 times a, i
  // = 1 gives 1 + 7 = 8 times b, i = 10 gives 260 times b.
  for (std::size_t i = 0; runs.size() < 1500000; ++i)
    runs += std::string(i % 10 ? 1 + i * 7 % 30 : 250 + i % 51, static_cast<char>('a' + i % 3));
  std::string fours;
  // The first step of bzip2 writes four equal bytes as those four plus a count, so these runs grow
  // from 4 to 5 bytes and a block takes in less input than its nominal size.
  for (std::size_t i = 0; fours.size() < 450000; ++i) fours += std::string(4, static_cast<char>(i % 2 ? 'x' : 'y'));
  std::string mixed = testing::noisyText(150000, 3) + std::string(300000, '\0') + testing::noisyText(150000, 4);
  return {
      {"plain text over four blocks", testing::noisyText(350000, 7)},
      {"runs of up to 30 and of 250 to 300", runs},
      {"runs of exactly four", fours},
      {"text, a long run of zeros, text", mixed},
  };
}

TEST(Bzip2Blocks, PiecesCompressedApartJoinToTheWholeStream) {
  for (const auto& input : inputs()) {
    SCOPED_TRACE(input.name);
    const auto* data = reinterpret_cast<const std::uint8_t*>(input.bytes.data());
    const auto pieces = bzip2BlockPieces(data, input.bytes.size(), 1);
    // With a single piece the comparison below would hold trivially.
    ASSERT_GT(pieces.size(), 1u);
    std::vector<std::vector<std::uint8_t>> streams;
    std::size_t at = 0;
    for (std::size_t n : pieces) {
      streams.push_back(compress(input.bytes, at, n, 1));
      at += n;
    }
    EXPECT_EQ(at, input.bytes.size());
    EXPECT_EQ(joinSingleBlockStreams(streams), compress(input.bytes, 0, input.bytes.size(), 1));
  }
}

TEST(Bzip2Blocks, JoiningRefusesAStreamOfSeveralBlocks) {
  const std::string text = testing::noisyText(250000);
  EXPECT_THROW(joinSingleBlockStreams({compress(text, 0, text.size(), 1)}), hx::Error);
}

TEST(Bzip2Blocks, EachMappedBlockDecodesOnItsOwn) {
  for (const auto& input : inputs()) {
    SCOPED_TRACE(input.name);
    const auto stream = compress(input.bytes, 0, input.bytes.size(), 1);
    const auto pieces = bzip2BlockPieces(reinterpret_cast<const std::uint8_t*>(input.bytes.data()), input.bytes.size(), 1);
    Bzip2StreamMap map;
    ASSERT_TRUE(mapBzip2Stream(stream.data(), stream.size(), map));
    // Fatal on a mismatch, because the loop indexes pieces by the block number.
    ASSERT_EQ(map.blocks.size(), pieces.size());
    EXPECT_EQ(map.levelDigit, '1');
    std::string joined;
    std::vector<std::uint32_t> crcs;
    std::vector<std::uint8_t> one;
    for (std::size_t i = 0; i < map.blocks.size(); ++i) {
      standaloneBlockStream(stream.data(), map, i, one);
      const auto out = DecompressBlock(one.data(), one.size(), 0);
      EXPECT_EQ(out.size(), pieces[i]) << i;
      joined.append(out.begin(), out.end());
      crcs.push_back(map.blocks[i].crc);
    }
    EXPECT_EQ(joined, input.bytes);
    // The combined value is rotated by one bit before each CRC is mixed in, so the CRCs must be in
    // stream order.
    EXPECT_EQ(combineBlockCrcs(crcs), map.combinedCrc);
    EXPECT_GE(countBlockMarks(stream.data(), stream.size()), map.blocks.size());
  }
}

TEST(Bzip2Blocks, WhatIsNotAStreamHasNoMap) {
  const std::string text = testing::noisyText(5000);
  const auto good = compress(text, 0, text.size(), 9);
  Bzip2StreamMap map;
  EXPECT_TRUE(mapBzip2Stream(good.data(), good.size(), map));
  EXPECT_EQ(map.blocks.size(), 1u);
  // Empty input gives a stream with an end marker but no block, which counts as having no map.
  const auto empty = compress("", 0, 0, 9);
  auto badDigit = good;
  badDigit[3] = '0';
  const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  for (const auto& bytes : {empty, badDigit, cut, std::vector<std::uint8_t>{'B', 'Z'}})
    EXPECT_FALSE(mapBzip2Stream(bytes.data(), bytes.size(), map)) << testing::toHex(bytes).substr(0, 16);
}

TEST(DecompressBlock, ZerosBeyondTheTrustedRatioGetTheirWholeLengthAtOnce) {
  const std::string zeros(20u << 20, '\0');
  const auto block = compress(zeros, 0, zeros.size(), 9);
  // 20 MiB / 1024 is 20480, so the block must be smaller than 20480 bytes for the case to apply.
  ASSERT_LT(block.size() * 1024, zeros.size());
  ByteBuffer out;
  DecompressBlock(block.data(), block.size(), zeros.size(), zeros.size() + 1, out);
  EXPECT_EQ(out.size(), zeros.size());
  EXPECT_EQ(out.capacity(), zeros.size());  // no growth step
  // A forged length gets no more room than the stream's blocks can fill.
  ByteBuffer forged;
  DecompressBlock(block.data(), block.size(), 0x7FFFFFF0, 0x7FFFFFF1, forged);
  EXPECT_EQ(forged.size(), zeros.size());
  EXPECT_LE(forged.capacity(), countBlockMarks(block.data(), block.size()) * maxBlockOutput('9'));
}

}  // namespace
}  // namespace hx::pack
