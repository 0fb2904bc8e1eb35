// The layout of a one-file setup: the bootstrapper program, the setup
// folder as a pack behind it, and a trailer that finds and vouches for the
// pack (docs/one-file-format.md).
#pragma once

#include <cstddef>
#include <cstdint>

namespace hx::onefile {

// The trailer ends where the signed part of the program ends: before the
// Authenticode certificate table when the program is signed, else with the file.
inline constexpr std::size_t kTrailerSize = 56;
inline constexpr char kTrailerMark[8] = {'H', 'X', 'O', 'N', 'E', 'F', 'I', 'L'};
inline constexpr std::size_t kMarkOffset = 0;
inline constexpr std::size_t kPayloadOffsetOffset = 8;   // uint32: where the pack starts in the file
inline constexpr std::size_t kPayloadSizeOffset = 12;    // uint32: the pack's length
inline constexpr std::size_t kNameSizeOffset = 16;       // uint32: the product name's length, just before the trailer
inline constexpr std::size_t kTrailerVersionOffset = 20; // uint32: 1
inline constexpr std::size_t kDigestOffset = 24;         // 32 bytes RIPEMD-256
inline constexpr std::uint32_t kTrailerVersion = 1;
// The certificate table starts at a multiple of 8; the trailer ends at one,
// so that a signing tool has no padding to put between the two.
inline constexpr std::size_t kAlignment = 8;
inline constexpr std::size_t kMaxNameSize = 1024;

}  // namespace hx::onefile
