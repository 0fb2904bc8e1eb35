// CRC-32 of ISO 3309 / ITU-T V.42, as the pack header checksum uses it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hx::pack {

// Continues a CRC: `running` is the result of an earlier call (0 to start).
std::uint32_t crc32(std::uint32_t running, const void* data, std::size_t length);

}  // namespace hx::pack
