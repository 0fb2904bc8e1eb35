// The entry of uninstall.log for each kind of change setup records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "uninstlog/log_line.h"

namespace hx::uninstlog {

LogLine FolderEntry(const std::string& folder);
LogLine FileEntry(const std::string& fileName);
LogLine HelpEntry(const std::string& toolPath, const std::string& commandFile);
// A key setup created, named as it was opened. Raises "Invalid registry
// RootKey: <n>" for a root the log has no kind for.
LogLine KeyCreatedEntry(platform::RootKey root, const std::string& key);
// A string value setup wrote in `key`: with keepOldText the text it had
// before (restore mode), else the text added to a list value; `wasMissing`
// when there was no such value before. The same error for a root without a
// kind.
LogLine ValueEntry(platform::RootKey root, bool keepOldText, const std::string& key, const std::string& name,
                   const std::string& text, bool wasMissing);

// A DWORD value setup wrote outright in `key`, with the number it had
// before (none: there was no such value). The same error for a root without
// a kind.
LogLine DwordEntry(platform::RootKey root, const std::string& key, const std::string& name,
                   std::optional<std::uint32_t> oldNumber);
// A file setup wrote into a shared folder and counted in SharedDLLs under
// `countName`, in the 64-bit registry view when `view64`. A count in the
// 32-bit view named by the file's path as written takes field 1 alone, as
// every earlier setup wrote it.
LogLine SharedFileEntry(const std::string& fileName, const std::string& countName, bool view64);
// The per-user step registered under Active Setup `key` (below
// HKEY_LOCAL_MACHINE, in the 64-bit view when `view64`), started as `program`.
LogLine PerUserStepEntry(const std::string& key, const std::string& program, bool view64);
// A file that existed before setup wrote over it, and the copy kept of it.
LogLine BackedUpFileEntry(const std::string& fileName, const std::string& backup);

}  // namespace hx::uninstlog
