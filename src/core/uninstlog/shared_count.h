// The SharedDLLs count of a file in a system folder, kept below
// HKEY_LOCAL_MACHINE as every Windows installer keeps it: one value per file,
// named by its full path, holding the number of installations that use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"

namespace hx::uninstlog {

// Where one file's count lives: the registry view of the file's width (a
// 32-bit file in the 32-bit view, a 64-bit file in the 64-bit view) and the
// value name, the file's path as programs of that width name it.
struct SharedCount {
  platform::RegistryBackend& registry;
  std::string name;
  bool view64 = false;
};

// A count as it is stored. Most installers write a DWORD; some write the
// number as text, which is read as its number and written back as text.
struct StoredCount {
  std::uint32_t number = 0;
  bool asText = false;
};

// Kept for good: a count at the maximum is neither counted up nor down
// (some products set it so that their file is never removed).
inline constexpr std::uint32_t kPermanentCount = 0xFFFFFFFFu;

// The count; nothing when there is none. A value that is neither a DWORD
// nor a decimal number from 0 to 4294967295 as text raises PlatformError.
std::optional<StoredCount> ReadSharedCount(const SharedCount& count);
// Writes the number in the type the count had.
void WriteSharedCount(const SharedCount& count, const StoredCount& value);

// The count after one more installation of the file: a file that is there
// without a count, or with a count of 0, has an unknown earlier user,
// counted as one.
std::uint32_t CountedUp(const std::optional<StoredCount>& before, bool fileExisted);

}  // namespace hx::uninstlog
