/*
 * Turns key names relative to a current key into absolute backend paths. The two open methods
 * resolve a name and make it current only on success; value reads, writes and getKeyNames then
 * pass root and current path anew with each call. With no key open that path is empty, which the
 * backend takes for the root itself.
 */
#include "platform/registry.h"

#include "util/text.h"

namespace hx::platform {
namespace {

// "\\A\\\\B\\" -> "A\\B": the backend sees one spelling of every path.
std::string normalise(const std::string& path) {
  std::string out;
  for (const auto& part : text::split(path, '\\')) {
    if (part.empty()) continue;
    if (!out.empty()) out += '\\';
    out += part;
  }
  return out;
}

}  // namespace

void RegistryAccess::setRootKey(RootKey root) {
  // The current path belongs to the old root; kept, it would name an unrelated key below the new
  // one.
  closeKey();
  root_ = root;
}

std::string RegistryAccess::resolve(const std::string& key) const {
  // With "A\\B" open, "C" gives "A\\B\\C" but "\\C" gives "C"; with no key open both give "C".
  const bool absolute = !key.empty() && key.front() == '\\';
  if (absolute || !open_) return normalise(key);
  return normalise(current_ + "\\" + key);
}

bool RegistryAccess::keyExists(const std::string& key) {
  return backend_.keyExists(root_, resolve(key));
}

bool RegistryAccess::openKey(const std::string& key, bool canCreate) {
  const std::string path = resolve(key);
  // On failure the previously opened key stays current, so a caller that ignores the result goes
  // on working there.
  if (!backend_.openKey(root_, path, canCreate)) return false;
  current_ = path;
  open_ = true;
  return true;
}

bool RegistryAccess::openKeyReadOnly(const std::string& key) {
  const std::string path = resolve(key);
  if (!backend_.openKeyReadOnly(root_, path)) return false;
  current_ = path;
  open_ = true;
  return true;
}

void RegistryAccess::closeKey() {
  current_.clear();
  open_ = false;
}

std::string RegistryAccess::readString(const std::string& name) {
  return backend_.readString(root_, current_, name).value_or(std::string());
}

void RegistryAccess::writeString(const std::string& name, const std::string& value) {
  backend_.writeString(root_, current_, name, value);
}

std::optional<std::uint32_t> RegistryAccess::readDword(const std::string& name) {
  return backend_.readDword(root_, current_, name);
}

void RegistryAccess::writeDword(const std::string& name, std::uint32_t value) {
  backend_.writeDword(root_, current_, name, value);
}

bool RegistryAccess::valueExists(const std::string& name) {
  return backend_.valueExists(root_, current_, name);
}

bool RegistryAccess::deleteValue(const std::string& name) {
  return backend_.deleteValue(root_, current_, name);
}

bool RegistryAccess::deleteKey(const std::string& key) {
  // An empty name resolves to the open key, which is then deleted whole while current_ still names
  // it.
  const std::string path = resolve(key);
  if (path.empty()) return false;  // never the root itself
  return backend_.deleteKeyTree(root_, path);
}

std::vector<std::string> RegistryAccess::getKeyNames() {
  return backend_.subKeyNames(root_, current_);
}

}  // namespace hx::platform
