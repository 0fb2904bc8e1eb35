// The blocks inside one bzip2 stream: where they lie, how to decode one on
// its own, and how to join single-block streams into one stream. Blocks are
// independent and not byte-aligned; they are found by their 48-bit marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hx::pack {

struct Bzip2Block {
  std::uint64_t startBit = 0;  // at its block mark
  std::uint64_t endBit = 0;    // the next block's mark or the end mark
  std::uint32_t crc = 0;       // as stored after the mark
};

struct Bzip2StreamMap {
  std::uint8_t levelDigit = 0;  // '1' to '9'
  std::vector<Bzip2Block> blocks;
  std::uint32_t combinedCrc = 0;  // as stored after the end mark
};

// The stream's blocks from its marks, up to the first end mark. False when
// the stream does not start as bzip2 does, has no end mark or holds no block.
// A pattern inside compressed data can look like a mark: a map is a guess
// until its blocks have decoded and their CRCs agree with combinedCrc.
bool mapBzip2Stream(const std::uint8_t* data, std::size_t length, Bzip2StreamMap& map);

// The number of places that look like a block mark: never fewer than the
// stream's blocks.
std::size_t countBlockMarks(const std::uint8_t* data, std::size_t length);

// The symbols a block of a stream with this level digit holds at most
// before its runs are expanded: 100000 per level.
std::size_t blockSymbols(std::uint8_t levelDigit);

// The largest output a block of a stream with this level digit can decode to.
std::size_t maxBlockOutput(std::uint8_t levelDigit);

// The combined CRC of a stream whose blocks have these CRCs, in order.
std::uint32_t combineBlockCrcs(const std::vector<std::uint32_t>& crcs);

// Block `index` of `map` as a stream of its own, which libbz2 decodes to
// that block's bytes.
void standaloneBlockStream(const std::uint8_t* data, const Bzip2StreamMap& map, std::size_t index,
                           std::vector<std::uint8_t>& out);

// How a file's bytes fall into the blocks libbz2 makes of them at `level`:
// the lengths of the pieces, each of which libbz2 compresses into one block
// on its own, the same block it makes inside the whole.
std::vector<std::size_t> bzip2BlockPieces(const std::uint8_t* data, std::size_t length, int level);

// One stream from the single-block streams of consecutive pieces: byte for
// byte what libbz2 makes of the whole. Raises hx::Error when a part is not a
// single-block stream.
std::vector<std::uint8_t> joinSingleBlockStreams(const std::vector<std::vector<std::uint8_t>>& parts);

}  // namespace hx::pack
