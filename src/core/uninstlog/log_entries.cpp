#include "uninstlog/log_entries.h"

#include <cstdint>

#include "uninstlog/uUninstallConst.h"
#include "util/error.h"

namespace hx::uninstlog {
namespace {

using platform::RootKey;

std::string invalidRootKey(RootKey root) {
  // Printed as a signed 32-bit number, so a root with the top bit set comes out negative:
  // 0x80000003 gives -2147483645.
  return "Invalid registry RootKey: " +
         std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(root)));
}

char keyCreatedKind(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return ukKeyCreatedHKCR;
    case RootKey::CurrentUser: return ukKeyCreatedHKCU;
    case RootKey::LocalMachine: return ukKeyCreatedHKLM;
    default: throw Error(invalidRootKey(root));
  }
}

char valueKind(RootKey root, bool keepOldText) {
  switch (root) {
    case RootKey::ClassesRoot: return keepOldText ? ukValueChangedHKCR : ukValueExtendedHKCR;
    case RootKey::CurrentUser: return keepOldText ? ukValueChangedHKCU : ukValueExtendedHKCU;
    case RootKey::LocalMachine: return keepOldText ? ukValueChangedHKLM : ukValueExtendedHKLM;
    default: throw Error(invalidRootKey(root));
  }
}

char dwordKind(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return ukDwordChangedHKCR;
    case RootKey::CurrentUser: return ukDwordChangedHKCU;
    case RootKey::LocalMachine: return ukDwordChangedHKLM;
    default: throw Error(invalidRootKey(root));
  }
}

}  // namespace

LogLine FolderEntry(const std::string& folder) { return {ukFolder, folder, {}, {}}; }

LogLine FileEntry(const std::string& fileName) { return {ukFile, fileName, {}, {}}; }

LogLine HelpEntry(const std::string& toolPath, const std::string& commandFile) {
  return {ukHelp, toolPath, commandFile, {}};
}

LogLine KeyCreatedEntry(RootKey root, const std::string& key) { return {keyCreatedKind(root), key, {}, {}}; }

LogLine ValueEntry(RootKey root, bool keepOldText, const std::string& key, const std::string& name,
                   const std::string& text, bool wasMissing) {
  LogLine entry{valueKind(root, keepOldText), key, name, text};
  entry.valueWasMissing = wasMissing;
  return entry;
}

LogLine DwordEntry(RootKey root, const std::string& key, const std::string& name,
                   std::optional<std::uint32_t> oldNumber) {
  // An old number of 0 is stored as the text 0, a missing value as empty text with the mark, so
  // the two stay apart.
  LogLine entry{dwordKind(root), key, name, oldNumber ? std::to_string(*oldNumber) : std::string()};
  entry.valueWasMissing = !oldNumber;
  return entry;
}

LogLine SharedFileEntry(const std::string& fileName, const std::string& countName, bool view64) {
  // In the 64-bit view the count's name is written even when it equals the path: formatLine drops
  // an empty field 2 of this kind, and the view mark would be read back as the name. The
  // comparison is exact, so a name differing only in case is written out as well.
  if (!view64 && countName == fileName) return {ukSharedFile, fileName, {}, {}};
  return {ukSharedFile, fileName, countName, view64 ? kSharedCountView64 : ""};
}

LogLine PerUserStepEntry(const std::string& key, const std::string& program, bool view64) {
  return {ukPerUserStep, key, program, view64 ? kSharedCountView64 : ""};
}

LogLine BackedUpFileEntry(const std::string& fileName, const std::string& backup) {
  return {ukFileBackedUp, fileName, backup, {}};
}

}  // namespace hx::uninstlog
