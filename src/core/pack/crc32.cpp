#include "pack/crc32.h"

#include <array>

namespace hx::pack {
namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

// Built by the compiler, so there is no first-use race between threads.
constexpr auto kTable = makeTable();

}  // namespace

std::uint32_t crc32(std::uint32_t running, const void* data, std::size_t length) {
  auto* p = static_cast<const std::uint8_t*>(data);
  std::uint32_t c = ~running;
  for (std::size_t i = 0; i < length; ++i) c = kTable[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return ~c;
}

}  // namespace hx::pack
