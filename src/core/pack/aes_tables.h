// The AES S-boxes and round tables, computed by the compiler from the field
// arithmetic of GF(2^8) rather than pasted in as literals.
#pragma once

#include <array>
#include <cstdint>

namespace hx::pack::aes {

using Table = std::array<std::uint32_t, 256>;
using Bytes = std::array<std::uint8_t, 256>;

constexpr std::uint8_t xtime(std::uint8_t x) {
  return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

constexpr std::uint8_t gfMul(std::uint8_t a, std::uint8_t b) {
  std::uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return r;
}

constexpr std::uint8_t rotl8(std::uint8_t x, int n) {
  return static_cast<std::uint8_t>((x << n) | (x >> (8 - n)));
}

// Walks the multiplicative group with generator 3 (p) and its inverse (q), so
// every inverse is known without a search.
constexpr Bytes makeSbox() {
  Bytes s{};
  std::uint8_t p = 1, q = 1;
  do {
    p = static_cast<std::uint8_t>(p ^ (p << 1) ^ ((p & 0x80) ? 0x1B : 0));
    q = static_cast<std::uint8_t>(q ^ (q << 1));
    q = static_cast<std::uint8_t>(q ^ (q << 2));
    q = static_cast<std::uint8_t>(q ^ (q << 4));
    if (q & 0x80) q ^= 0x09;
    s[p] = static_cast<std::uint8_t>(q ^ rotl8(q, 1) ^ rotl8(q, 2) ^ rotl8(q, 3) ^ rotl8(q, 4) ^ 0x63);
  } while (p != 1);
  s[0] = 0x63;
  return s;
}

constexpr Bytes makeInverse(const Bytes& s) {
  Bytes inv{};
  for (int x = 0; x < 256; ++x) inv[s[x]] = static_cast<std::uint8_t>(x);
  return inv;
}

constexpr std::uint32_t word(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  return std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | d;
}

constexpr std::uint32_t ror8(std::uint32_t w, int n) { return n ? (w >> (8 * n)) | (w << (32 - 8 * n)) : w; }

// Enciphering round table n: SubBytes and the MixColumns column of one byte.
constexpr Table makeTe(const Bytes& s, int n) {
  Table t{};
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t v = s[x];
    t[x] = ror8(word(gfMul(v, 2), v, v, gfMul(v, 3)), n);
  }
  return t;
}

// Deciphering round table n: InvSubBytes and the InvMixColumns column.
constexpr Table makeTd(const Bytes& inv, int n) {
  Table t{};
  for (int x = 0; x < 256; ++x) {
    const std::uint8_t v = inv[x];
    t[x] = ror8(word(gfMul(v, 14), gfMul(v, 9), gfMul(v, 13), gfMul(v, 11)), n);
  }
  return t;
}

inline constexpr Bytes kSbox = makeSbox();
inline constexpr Bytes kInvSbox = makeInverse(kSbox);
inline constexpr Table kTe0 = makeTe(kSbox, 0), kTe1 = makeTe(kSbox, 1), kTe2 = makeTe(kSbox, 2),
                       kTe3 = makeTe(kSbox, 3);
inline constexpr Table kTd0 = makeTd(kInvSbox, 0), kTd1 = makeTd(kInvSbox, 1),
                       kTd2 = makeTd(kInvSbox, 2), kTd3 = makeTd(kInvSbox, 3);

}  // namespace hx::pack::aes
