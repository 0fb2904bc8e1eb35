// Fuzzes DecompressBlock: the first four bytes are the expected length, the
// rest the stream.
#include <cstdint>
#include <cstring>

#include "pack/block_decompression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t expected;
  std::memcpy(&expected, data, 4);
  constexpr std::size_t kLimit = 16u << 20;
  try {
    const auto out = hx::pack::DecompressBlock(data + 4, size - 4, expected % (kLimit + 1), kLimit);
    if (out.size() > kLimit) __builtin_trap();
  } catch (const hx::pack::EBZDecompressionError& e) {
    if (e.code() >= 0) __builtin_trap();
  }
  return 0;
}
