#include "pack/bzip2_blocks.h"

#include <array>
#include <bit>
#include <cstring>

#include "platform/error.h"

namespace hx::pack {
namespace {

constexpr std::uint64_t kBlockMark = 0x314159265359;
constexpr std::uint64_t kEndMark = 0x177245385090;
constexpr std::uint64_t kMask48 = (std::uint64_t{1} << 48) - 1;
constexpr std::uint64_t kHeaderBits = 32;  // "BZh" and the level digit
constexpr std::uint64_t kMarkBits = 48;
constexpr std::uint64_t kMarkAndCrcBits = 80;

// The 64 bits from byte `at` on, zeros past the end.
std::uint64_t load64(const std::uint8_t* data, std::size_t length, std::size_t at) {
  if (at + 8 <= length) {  // the usual case, and the scans' inner loop: one load
    std::uint64_t w;
    std::memcpy(&w, data + at, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    return w;
  }
  std::uint64_t w = 0;
  for (std::size_t i = 0; i < 8; ++i) w = w << 8 | (at + i < length ? data[at + i] : 0);
  return w;
}

// `count` (at most 57) bits from bit `bit` on; the caller checks they lie inside.
std::uint64_t readBits(const std::uint8_t* data, std::size_t length, std::uint64_t bit, unsigned count) {
  const std::uint64_t w = load64(data, length, static_cast<std::size_t>(bit >> 3));
  return (w >> (64 - (bit & 7) - count)) & ((std::uint64_t{1} << count) - 1);
}

// Bit s of entry v: a mark starting at bit s of a byte has v as its next two
// bytes. Nearly every pair rules out every start within the byte before it,
// so the scan rarely leaves its inner loop or mispredicts a branch.
struct MarkFilter {
  std::array<std::uint8_t, 65536> next{};
  MarkFilter() {
    for (unsigned s = 0; s < 8; ++s)
      for (std::uint64_t mark : {kBlockMark, kEndMark}) next[(mark >> (24 + s)) & 0xFFFF] |= std::uint8_t(1u << s);
  }
};
const MarkFilter kFilter;

// The first bit at or after `from` where a block mark (or, with `orEnd`, an
// end mark) starts; `found` says which. False when there is none.
bool findMark(const std::uint8_t* data, std::size_t length, std::uint64_t from, bool orEnd, std::uint64_t& at,
              std::uint64_t& found) {
  const std::uint64_t totalBits = std::uint64_t{length} * 8;
  // A mark needs the two bytes after the one it starts in.
  for (std::size_t i = static_cast<std::size_t>(from >> 3); i + 2 < length; ++i) {
    const std::uint8_t starts = kFilter.next[data[i + 1] << 8 | data[i + 2]];
    if (!starts) continue;
    const std::uint64_t w = load64(data, length, i);
    for (unsigned s = 0; s < 8; ++s) {
      if (!(starts & (1u << s))) continue;
      const std::uint64_t bit = std::uint64_t{i} * 8 + s;
      if (bit < from || bit + kMarkBits > totalBits) continue;
      const std::uint64_t v = (w >> (16 - s)) & kMask48;
      if (v == kBlockMark || (orEnd && v == kEndMark)) {
        at = bit;
        found = v;
        return true;
      }
    }
  }
  return false;
}

class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void put(std::uint64_t value, unsigned count) {  // count <= 32
    acc_ = acc_ << count | (value & ((std::uint64_t{1} << count) - 1));
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      out_.push_back(static_cast<std::uint8_t>(acc_ >> pending_));
    }
  }
  void copy(const std::uint8_t* data, std::size_t length, std::uint64_t from, std::uint64_t to) {
    std::uint64_t bit = from;
    if (pending_ == 0 && (from & 7) == 0) {  // byte for byte
      const std::size_t at = static_cast<std::size_t>(from >> 3);
      const std::size_t whole = static_cast<std::size_t>((to - from) >> 3);
      out_.insert(out_.end(), data + at, data + at + whole);
      bit += std::uint64_t{whole} * 8;
    } else {
      for (; bit + 32 <= to; bit += 32) put(readBits(data, length, bit, 32), 32);
    }
    if (bit < to) put(readBits(data, length, bit, static_cast<unsigned>(to - bit)), static_cast<unsigned>(to - bit));
  }
  void finish() {
    if (pending_) put(0, 8 - pending_);
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t acc_ = 0;
  unsigned pending_ = 0;
};

bool hasHeader(const std::uint8_t* data, std::size_t length) {
  return length >= 4 && data[0] == 'B' && data[1] == 'Z' && data[2] == 'h' && data[3] >= '1' && data[3] <= '9';
}

// Where the end mark of a single-block stream lies: it is followed by the
// block's CRC and at most seven zero bits. The mark repeats itself at no
// shift below eight bits, so at most one place fits.
bool findSingleBlockEnd(const std::uint8_t* data, std::size_t length, std::uint32_t crc, std::uint64_t& at) {
  const std::uint64_t totalBits = std::uint64_t{length} * 8;
  for (unsigned pad = 0; pad < 8; ++pad) {
    if (totalBits < kHeaderBits + 2 * kMarkAndCrcBits + pad) return false;
    const std::uint64_t bit = totalBits - pad - kMarkAndCrcBits;
    if (readBits(data, length, bit, 48) == kEndMark && readBits(data, length, bit + 48, 32) == crc &&
        (pad == 0 || readBits(data, length, totalBits - pad, pad) == 0)) {
      at = bit;
      return true;
    }
  }
  return false;
}

}  // namespace

bool mapBzip2Stream(const std::uint8_t* data, std::size_t length, Bzip2StreamMap& map) {
  map = {};
  if (!hasHeader(data, length)) return false;
  map.levelDigit = data[3];
  const std::uint64_t totalBits = std::uint64_t{length} * 8;
  std::uint64_t at = kHeaderBits;
  if (totalBits < at + kMarkAndCrcBits || readBits(data, length, at, 48) != kBlockMark) return false;
  for (;;) {
    if (at + kMarkAndCrcBits > totalBits) return false;
    Bzip2Block block;
    block.startBit = at;
    block.crc = static_cast<std::uint32_t>(readBits(data, length, at + kMarkBits, 32));
    std::uint64_t next = 0, kind = 0;
    if (!findMark(data, length, at + kMarkAndCrcBits, true, next, kind)) return false;
    block.endBit = next;
    map.blocks.push_back(block);
    at = next;
    if (kind == kEndMark) {
      if (at + kMarkAndCrcBits > totalBits) return false;
      map.combinedCrc = static_cast<std::uint32_t>(readBits(data, length, at + kMarkBits, 32));
      return true;
    }
  }
}

std::size_t countBlockMarks(const std::uint8_t* data, std::size_t length) {
  std::size_t count = 0;
  std::uint64_t from = 0, at = 0, kind = 0;
  while (findMark(data, length, from, false, at, kind)) {
    ++count;
    from = at + 1;
  }
  return count;
}

std::size_t blockSymbols(std::uint8_t levelDigit) {
  const std::size_t level = levelDigit >= '1' && levelDigit <= '9' ? levelDigit - '0' : 9;
  return level * 100000;
}

std::size_t maxBlockOutput(std::uint8_t levelDigit) {
  // Four equal bytes and a count make 259 bytes of five symbols, the most
  // any symbols expand to.
  return (blockSymbols(levelDigit) / 5 + 1) * 259;
}

std::uint32_t combineBlockCrcs(const std::vector<std::uint32_t>& crcs) {
  std::uint32_t combined = 0;
  for (std::uint32_t crc : crcs) combined = (combined << 1 | combined >> 31) ^ crc;
  return combined;
}

void standaloneBlockStream(const std::uint8_t* data, const Bzip2StreamMap& map, std::size_t index,
                           std::vector<std::uint8_t>& out) {
  const Bzip2Block& block = map.blocks.at(index);
  out.clear();
  out.reserve(static_cast<std::size_t>((block.endBit - block.startBit) / 8 + 20));
  const std::size_t length = static_cast<std::size_t>((block.endBit + kMarkAndCrcBits + 7) / 8);
  BitWriter writer(out);
  for (std::uint8_t c : {std::uint8_t{'B'}, std::uint8_t{'Z'}, std::uint8_t{'h'}, map.levelDigit}) writer.put(c, 8);
  writer.copy(data, length, block.startBit, block.endBit);
  writer.put(kEndMark >> 24, 24);
  writer.put(kEndMark & 0xFFFFFF, 24);
  writer.put(block.crc, 32);
  writer.finish();
}

std::vector<std::size_t> bzip2BlockPieces(const std::uint8_t* data, std::size_t length, int level) {
  // libbz2's block filling: runs of 4 to 255 equal bytes take five symbols,
  // shorter runs one a byte; a block is closed once it holds nblockMAX
  // symbols, and the run still open then goes to the next block.
  const int nblockMax = 100000 * level - 19;
  std::vector<std::size_t> pieces;
  std::size_t start = 0;
  int nblock = 0;
  unsigned ch = 256, run = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (nblock >= nblockMax) {
      const std::size_t boundary = i - run;
      pieces.push_back(boundary - start);
      start = boundary;
      nblock = 0;
    }
    const unsigned b = data[i];
    if (b != ch && run == 1) {
      ++nblock;
      ch = b;
    } else if (b != ch || run == 255) {
      if (ch < 256) nblock += run < 4 ? static_cast<int>(run) : 5;
      ch = b;
      run = 1;
    } else {
      ++run;
    }
  }
  pieces.push_back(length - start);
  return pieces;
}

std::vector<std::uint8_t> joinSingleBlockStreams(const std::vector<std::vector<std::uint8_t>>& parts) {
  std::vector<std::uint8_t> out;
  if (parts.empty()) throw hx::Error("joinSingleBlockStreams: nothing to join");
  std::size_t total = 0;
  for (const auto& p : parts) total += p.size();
  out.reserve(total);
  BitWriter writer(out);
  std::vector<std::uint32_t> crcs;
  for (const auto& part : parts) {
    const std::uint8_t* data = part.data();
    const std::size_t length = part.size();
    std::uint64_t end = 0;
    if (!hasHeader(data, length) || data[3] != parts.front()[3] || length * 8 < kHeaderBits + kMarkAndCrcBits ||
        readBits(data, length, kHeaderBits, 48) != kBlockMark)
      throw hx::Error("joinSingleBlockStreams: not a bzip2 stream");
    const auto crc = static_cast<std::uint32_t>(readBits(data, length, kHeaderBits + kMarkBits, 32));
    if (!findSingleBlockEnd(data, length, crc, end)) throw hx::Error("joinSingleBlockStreams: not a single block");
    if (crcs.empty())
      for (std::size_t i = 0; i < 4; ++i) writer.put(data[i], 8);
    writer.copy(data, length, kHeaderBits, end);
    crcs.push_back(crc);
  }
  writer.put(kEndMark >> 24, 24);
  writer.put(kEndMark & 0xFFFFFF, 24);
  writer.put(combineBlockCrcs(crcs), 32);
  writer.finish();
  return out;
}

}  // namespace hx::pack
