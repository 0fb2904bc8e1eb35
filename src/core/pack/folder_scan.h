// Listing a folder tree as pack entries, in a fixed order.
#pragma once

#include <string>
#include <vector>

#include "pack/pack_writer.h"
#include "platform/file_system.h"

namespace hx::pack {

// Every folder and file below `folder` (not the folder itself): in each
// folder the names sorted without letter case, a folder's entry before its
// contents. Refuses names that Windows cannot hold or that differ only in
// letter case within one folder.
std::vector<PackItem> scanFolder(platform::FileSystem& files, const std::string& folder);

}  // namespace hx::pack
