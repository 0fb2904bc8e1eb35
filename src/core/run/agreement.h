// The licence agreement, read from the entry "License.txt" at the root of the
// shared pack straight into memory: nothing is unpacked to disk for it.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace hx::run {

inline constexpr const char* kAgreementPack = "Shared.eid";
inline constexpr const char* kAgreementEntry = "License.txt";

// The text of the entry. Raises FatalError ("... Setup aborted.") when the
// pack or the entry cannot be read.
std::string ReadAgreementText(platform::FileSystem& files, const std::string& setupFolder);

}  // namespace hx::run
