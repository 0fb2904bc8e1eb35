// Names and paths from a pack are outside input: only plain relative names
// below the destination folder are accepted.
#pragma once

#include <string>
#include <string_view>

#include "pack/pack_format.h"

namespace hx::pack {

// Empty when `path` is a safe relative path (or empty), else why it is not.
std::string unsafePathReason(std::string_view path);

// Raises "UnpackArchive: refused entry ..." naming the entry and the reason.
void checkEntryPath(const FileEntry& entry);

}  // namespace hx::pack
