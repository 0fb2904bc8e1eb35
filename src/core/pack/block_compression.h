// Compressing a file's contents into one bzip2 stream, the inverse of
// DecompressBlock.
#pragma once

#include <cstdint>
#include <vector>

namespace hx::pack {

// `level` is bzip2's block size digit, 1 to 9. Raises hx::Error on failure.
std::vector<std::uint8_t> CompressBlock(const std::uint8_t* input, std::size_t length, int level);

}  // namespace hx::pack
