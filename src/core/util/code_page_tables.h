// The 8-bit code pages a pack's names may be written in.
#pragma once

#include <array>
#include <cstdint>

namespace hx::text {

struct CodePageTable {
  int number;
  std::array<std::uint16_t, 128> upper;  // code points of bytes 0x80..0xFF
};

extern const std::array<CodePageTable, 16> kCodePageTables;

}  // namespace hx::text
