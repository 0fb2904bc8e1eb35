// The registry as setup changes it: each key it creates and each string or
// DWORD value it writes is recorded in the uninstall log before the call returns.
#pragma once

#include <cstdint>
#include <string>

#include "platform/registry.h"
#include "uninstlog/change_journal.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstlog {

class RecordingRegistry {
 public:
  // `journal`, when given, also learns how to take each recorded change back.
  explicit RecordingRegistry(THXMakeUninstallLog& log, ChangeJournal* journal = nullptr)
      : log_(log), journal_(journal) {}

  // Opens `key` in `registry` (which has its root key set); on success the
  // key is its current key. A key this creates is recorded, under the name
  // given here; the key name is kept for the values written next, also when
  // the key could not be opened.
  bool OpenKey(platform::RegistryAccess* registry, const std::string& key, bool canCreate);
  // Writes a string value in the key last given to OpenKey and records
  // either the old text (restore mode; a value that did not exist is
  // recorded as such) or the text added to a list value.
  void WriteStringValue(platform::RegistryAccess* registry, bool keepOldText, const std::string& name,
                        const std::string& value, const std::string& addedText);

  // Writes a DWORD value in the key last given to OpenKey and records the
  // number it had before, or that it had none. A value of another type in
  // the way raises before anything is written.
  void WriteDwordValue(platform::RegistryAccess* registry, const std::string& name, std::uint32_t value);

  const std::string& CurrentKey() const { return currentKey_; }

 private:
  THXMakeUninstallLog& log_;
  ChangeJournal* journal_;
  std::string currentKey_;
};

}  // namespace hx::uninstlog
