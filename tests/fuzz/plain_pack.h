// Turns a pack in plain form (every enciphered part in clear, checksum left
// open) into a real pack, so that mutations reach the file table, the
// entries and the compressed streams instead of dying at the header checksum.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hx::pack::fuzzing {

// Largest UnpackedSize let through, so that a legitimately huge file does
// not pass for an out-of-memory bug.
inline constexpr std::int32_t kMaxFuzzUnpackedSize = 16 << 20;

// Tolerant of any input: whatever does not parse is left as it is.
std::string encipherPlainPack(std::string plain, std::string_view headerPassphrase);

}  // namespace hx::pack::fuzzing
