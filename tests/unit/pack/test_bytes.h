// Small helpers for stating bytes literally in tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hx::pack::testing {

inline std::vector<std::uint8_t> fromHex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

template <class Bytes>
std::string toHex(const Bytes& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[static_cast<std::uint8_t>(b) >> 4];
    out += digits[static_cast<std::uint8_t>(b) & 15];
  }
  return out;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// Text with little repetition, so that bzip2 cannot shrink it to nothing.
inline std::string noisyText(std::size_t n, std::uint32_t seed = 1) {
  std::string out;
  out.reserve(n);
  std::uint32_t x = seed;
  while (out.size() < n) {
    x = x * 1103515245u + 12345u;
    out += static_cast<char>('a' + (x >> 16) % 26);
    if ((x >> 8) % 7 == 0) out += ' ';
  }
  out.resize(n);
  return out;
}

}  // namespace hx::pack::testing
