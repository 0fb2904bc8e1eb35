// The entry of uninstall.log for each kind of change setup records.
#pragma once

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

}  // namespace hx::uninstlog
