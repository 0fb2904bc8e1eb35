/*
 * Hashes a byte stream of any length into 32 bytes. Calc gathers input in a 64-byte buffer and
 * hands each full block to transform, which mixes it into the eight state words; Done pads the
 * tail, appends the length and writes the state out as the digest. The constructor runs Init, so a
 * new object can take data at once, but a second message needs another Init after Done.
 */
#include "pack/ripemd256.h"

#include <cstring>

#include "pack/secure_wipe.h"

namespace hx::pack {
namespace {

// n must stay within 1 to 31, since a shift by 32 is undefined; the shift tables hold 5 to 15.
constexpr std::uint32_t rol(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr std::uint32_t f1(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
constexpr std::uint32_t f2(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
constexpr std::uint32_t f3(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x | ~y) ^ z; }
constexpr std::uint32_t f4(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }

constexpr std::uint8_t kLeftWord[64] = {
    0, 1, 2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12, 13, 14, 15,  //
    7, 4, 13, 1,  10, 6,  15, 3,  12, 0, 9,  5,  2,  14, 11, 8,  //
    3, 10, 14, 4, 9,  15, 8,  1,  2, 7, 0,  6,  13, 11, 5,  12,  //
    1, 9, 11, 10, 0,  8,  12, 4,  13, 3, 7,  15, 14, 5,  6,  2};
constexpr std::uint8_t kRightWord[64] = {
    5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3, 12,  //
    6,  11, 3,  7, 0, 13, 5,  10, 14, 15, 8,  12, 4,  9,  1, 2,   //
    15, 5,  1,  3, 7, 14, 6,  9,  11, 8,  12, 2,  10, 0,  4, 13,  //
    8,  6,  4,  1, 3, 11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14};
constexpr std::uint8_t kLeftShift[64] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  //
    7,  6,  8,  13, 11, 9,  7,  15, 7,  12, 15, 9,  11, 7,  13, 12,  //
    11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,  5,  12, 7,  5,   //
    11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12};
constexpr std::uint8_t kRightShift[64] = {
    8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  //
    9,  13, 15, 7,  12, 8,  9,  11, 7,  7,  12, 7,  6,  15, 13, 11,  //
    9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14, 13, 13, 7,  5,   //
    15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8};
constexpr std::uint32_t kLeftK[4] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC};
constexpr std::uint32_t kRightK[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};

std::uint32_t leftF(int round, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  switch (round) {
    case 0: return f1(x, y, z);
    case 1: return f2(x, y, z);
    case 2: return f3(x, y, z);
    default: return f4(x, y, z);
  }
}
// The parallel line runs the same functions in the opposite order.
std::uint32_t rightF(int round, std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  // Round 0 therefore uses f4 here while the left line uses f1, and round 3 the reverse.
  return leftF(3 - round, x, y, z);
}

// Assembling bytes gives the same word on any host and needs no alignment: 01 02 03 04 becomes
// 0x04030201. The casts come before the shifts so that a high top byte cannot overflow a signed
// int.
std::uint32_t loadLE(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
         std::uint32_t(p[3]) << 24;
}

}  // namespace

// The buffer is wiped too, because transform leaves the last block's bytes in it.
THash_RipeMD256::~THash_RipeMD256() {
  secureWipe(state_.data(), sizeof state_);
  secureWipe(buffer_.data(), sizeof buffer_);
  secureWipe(digest_.data(), sizeof digest_);
}

void THash_RipeMD256::Init() {
  state_ = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476,
            0x76543210, 0xFEDCBA98, 0x89ABCDEF, 0x01234567};
  buffered_ = 0;
  totalBytes_ = 0;
  digest_.fill(0);
}

// Runs two lines of 64 steps over the same sixteen words, each starting from its own half of the
// state. `block` must hold 64 readable bytes.
void THash_RipeMD256::transform(const std::uint8_t* block) {
  std::uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = loadLE(block + 4 * i);

  std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  std::uint32_t aa = state_[4], bb = state_[5], cc = state_[6], dd = state_[7];
  for (int round = 0; round < 4; ++round) {
    for (int j = 16 * round; j < 16 * round + 16; ++j) {
      std::uint32_t t = rol(a + leftF(round, b, c, d) + x[kLeftWord[j]] + kLeftK[round], kLeftShift[j]);
      // The registers shift by one place and the new value lands in b, so after the 16 steps of a
      // round each is back in its own role before the exchange.
      a = d; d = c; c = b; b = t;
      t = rol(aa + rightF(round, bb, cc, dd) + x[kRightWord[j]] + kRightK[round], kRightShift[j]);
      aa = dd; dd = cc; cc = bb; bb = t;
    }
    // The double-width variant trades one register between the lines per round.
    switch (round) {
      case 0: std::swap(a, aa); break;
      case 1: std::swap(b, bb); break;
      case 2: std::swap(c, cc); break;
      default: std::swap(d, dd); break;
    }
  }
  // Adding to the old state, rather than replacing it, chains this block to the ones before.
  state_[0] += a; state_[1] += b; state_[2] += c; state_[3] += d;
  state_[4] += aa; state_[5] += bb; state_[6] += cc; state_[7] += dd;
  secureWipe(x, sizeof x);
}

void THash_RipeMD256::Calc(const void* data, std::size_t length) {
  auto* p = static_cast<const std::uint8_t*>(data);
  totalBytes_ += length;
  while (length > 0) {
    // buffered_ is below 64 here, so n is at least 1 and the loop ends. From an empty buffer, 100
    // bytes give one transform and leave 36 waiting.
    const std::size_t n = std::min(length, buffer_.size() - buffered_);
    std::memcpy(buffer_.data() + buffered_, p, n);
    buffered_ += n;
    p += n;
    length -= n;
    if (buffered_ == buffer_.size()) {
      transform(buffer_.data());
      buffered_ = 0;
    }
  }
}

void THash_RipeMD256::Done() {
  // Taken before padding, because the Calc calls below add to totalBytes_ as well.
  const std::uint64_t bits = totalBytes_ * 8;
  const std::uint8_t pad = 0x80;
  Calc(&pad, 1);
  // Zeros run up to offset 56, leaving 8 bytes for the length. A 60-byte message has 61 buffered
  // after the 0x80, so three zeros complete that block and 56 more start another.
  const std::uint8_t zero = 0;
  while (buffered_ != 56) Calc(&zero, 1);
  std::uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (8 * i));
  // Fills the block to exactly 64, which triggers the last transform.
  Calc(length, 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) digest_[4 * i + j] = static_cast<std::uint8_t>(state_[i] >> (8 * j));
}

THash_RipeMD256::Digest THash_RipeMD256::of(std::string_view bytes) {
  THash_RipeMD256 hash;
  hash.Calc(bytes.data(), bytes.size());
  hash.Done();
  // Returned by value, so the copy is made before the destructor wipes the local digest.
  return hash.DigestKey();
}

}  // namespace hx::pack
