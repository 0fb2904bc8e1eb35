// Turning the pack's records into bytes and back; each parser checks its own
// lengths and names what was wrong.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack_format.h"

namespace hx::pack {

using HeaderBytes = std::array<std::uint8_t, kHeaderSize>;

// Reads the fields of a deciphered header.
PackHeader parseHeader(const HeaderBytes& plain);
// Writes the fields into `plain`, leaving its other bytes as they are.
void storeHeader(const PackHeader& header, HeaderBytes& plain);

// Parses the L deciphered bytes of file table record `index` (0-based).
// Raises hx::Error when NameLen and PathLen disagree with L.
FileEntry parseEntry(const std::uint8_t* bytes, std::size_t length, std::int64_t index);
std::vector<std::uint8_t> encodeEntry(const FileEntry& entry);

// The pass phrase of the key area: the header pass phrase and the salt.
std::string keyAreaPassphrase(std::string_view headerPassphrase, const Salt& salt);

}  // namespace hx::pack
