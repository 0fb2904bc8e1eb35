#include "uninstlog/recording_registry.h"

#include "uninstlog/log_entries.h"

namespace hx::uninstlog {
namespace {

platform::RegistryAccess& present(platform::RegistryAccess* registry) {
  if (!registry) throw Error("Registry is nil");
  return *registry;
}

}  // namespace

bool RecordingRegistry::OpenKey(platform::RegistryAccess* registry, const std::string& key, bool canCreate) {
  auto& access = present(registry);
  currentKey_ = key;
  const bool existed = access.keyExists(key);
  if (!access.openKey(key, canCreate)) return false;
  // Opened without creating, the key was there before: recording it as
  // created would let the uninstaller delete a key that is not ours.
  if (existed || !canCreate) return true;
  const auto root = access.rootKey();
  const std::string made = access.currentPath();
  auto& backend = access.backend();
  try {
    RecordChange(log_, KeyCreatedEntry(root, key), [&backend, root, made] { backend.deleteKeyTree(root, made); },
                 journal_);
  } catch (...) {
    access.closeKey();
    throw;
  }
  return true;
}

void RecordingRegistry::WriteStringValue(platform::RegistryAccess* registry, bool keepOldText,
                                         const std::string& name, const std::string& value,
                                         const std::string& addedText) {
  auto& access = present(registry);
  const auto root = access.rootKey();
  // Raises for a root the log has no kind for, before anything is written.
  ValueEntry(root, keepOldText, currentKey_, name, "", false);
  // An empty old text cannot tell a missing value from an empty one; the
  // uninstaller deletes a value that setup brought into being.
  const bool existed = access.valueExists(name);
  const std::string oldText = access.readString(name);
  access.writeString(name, value);
  const std::string path = access.currentPath();
  auto& backend = access.backend();
  RecordChange(
      log_, ValueEntry(root, keepOldText, currentKey_, name, keepOldText ? oldText : addedText, !existed),
      [&backend, root, path, name, existed, oldText] {
        if (existed)
          backend.writeString(root, path, name, oldText);
        else
          backend.deleteValue(root, path, name);
      },
      journal_);
}

void RecordingRegistry::WriteDwordValue(platform::RegistryAccess* registry, const std::string& name,
                                        std::uint32_t value) {
  auto& access = present(registry);
  const auto root = access.rootKey();
  DwordEntry(root, currentKey_, name, std::nullopt);
  const std::optional<std::uint32_t> old = access.readDword(name);
  access.writeDword(name, value);
  const std::string path = access.currentPath();
  auto& backend = access.backend();
  RecordChange(
      log_, DwordEntry(root, currentKey_, name, old),
      [&backend, root, path, name, old] {
        if (old)
          backend.writeDword(root, path, name, *old);
        else
          backend.deleteValue(root, path, name);
      },
      journal_);
}

}  // namespace hx::uninstlog
