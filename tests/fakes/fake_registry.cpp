/*
 * Keeps each root as a flat sorted map from upper-cased full path to key, so the hierarchy exists
 * only in the backslashes of the paths. Single keys are looked up through find(), while deleting a
 * tree and listing subkeys scan the root's map by path prefix. Writes need a key that already
 * exists, normally made by openKey(). Value names are upper-cased too, with the caller's spelling
 * kept beside them for dump(). An injected fault makes an operation return false or throw.
 */
#include "fake_registry.h"

#include "platform/error.h"
#include "util/text.h"

namespace hx::fakes {

using platform::RootKey;

namespace {
std::string rootName(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return "HKCR";
    case RootKey::CurrentUser: return "HKCU";
    case RootKey::LocalMachine: return "HKLM";
    case RootKey::Users: return "HKU";
  }
  return "?";
}
}  // namespace

// The empty path is the root itself, whose entry is made on first use, so a root is always found.
// For other paths null means no such key. The pointer stays good until that key is erased, as map
// nodes do not move.
FakeRegistry::Key* FakeRegistry::find(RootKey root, const std::string& path) {
  auto& t = tree(root);
  if (path.empty()) {
    auto& k = t[""];
    return &k;
  }
  auto it = t.find(text::upperAscii(path));
  return it == t.end() ? nullptr : &it->second;
}

bool FakeRegistry::keyExists(RootKey root, const std::string& path) {
  if (faults.hit("keyExists", path)) return false;
  return find(root, path) != nullptr;
}

bool FakeRegistry::openKey(RootKey root, const std::string& path, bool create) {
  if (faults.hit("openKey", path)) return false;
  if (find(root, path)) return true;
  if (!create) return false;
  std::string sofar;
  // Creates missing parents on the way: "Software\Acme" adds "Software", then "Software\Acme".
  // Keys already there keep their first spelling.
  for (const auto& part : text::split(path, '\\')) {
    sofar += sofar.empty() ? part : "\\" + part;
    auto& t = tree(root);
    const std::string k = text::upperAscii(sofar);
    if (t.find(k) == t.end()) t[k].spelling = sofar;
  }
  return true;
}

bool FakeRegistry::openKeyReadOnly(RootKey root, const std::string& path) {
  if (faults.hit("openKeyReadOnly", path)) return false;
  return find(root, path) != nullptr;
}

std::optional<std::string> FakeRegistry::readString(RootKey root, const std::string& path,
                                                    const std::string& name) {
  // The fault throws before the lookup, so a test can tell it from a missing key or value, which
  // gives nullopt.
  if (faults.hit("readString", path)) throw platform::PlatformError("Failed to get data for '" + name + "'");
  auto* key = find(root, path);
  if (!key) return std::nullopt;
  auto it = key->values.find(text::upperAscii(name));
  if (it == key->values.end()) return std::nullopt;
  if (!it->second.isString) throw platform::PlatformError("Invalid data type for '" + name + "'");
  return it->second.text;
}

void FakeRegistry::writeString(RootKey root, const std::string& path, const std::string& name,
                               const std::string& value) {
  auto* key = find(root, path);
  if (!key || faults.hit("writeString", path))
    throw platform::PlatformError("Failed to set data for '" + name + "'");
  auto& v = key->values[text::upperAscii(name)];
  // A rewrite in other letter case keeps the first spelling, though type and text are replaced.
  if (v.name.empty()) v.name = name;
  v.isString = true;
  v.text = value;
}

std::optional<std::uint32_t> FakeRegistry::readDword(RootKey root, const std::string& path,
                                                     const std::string& name) {
  if (faults.hit("readDword", path)) throw platform::PlatformError("Failed to get data for '" + name + "'");
  auto* key = find(root, path);
  if (!key) return std::nullopt;
  auto it = key->values.find(text::upperAscii(name));
  if (it == key->values.end()) return std::nullopt;
  if (it->second.isString) throw platform::PlatformError("Invalid data type for '" + name + "'");
  // The text is decimal, as writeDword() and setDword() store it.
  return static_cast<std::uint32_t>(std::stoul(it->second.text));
}

void FakeRegistry::writeDword(RootKey root, const std::string& path, const std::string& name, std::uint32_t value) {
  auto* key = find(root, path);
  if (!key || faults.hit("writeDword", path)) throw platform::PlatformError("Failed to set data for '" + name + "'");
  auto& v = key->values[text::upperAscii(name)];
  if (v.name.empty()) v.name = name;
  v.isString = false;
  v.text = std::to_string(value);
}

bool FakeRegistry::valueExists(RootKey root, const std::string& path, const std::string& name) {
  auto* key = find(root, path);
  return key && key->values.count(text::upperAscii(name));
}

bool FakeRegistry::deleteValue(RootKey root, const std::string& path, const std::string& name) {
  if (faults.hit("deleteValue", path)) return false;
  auto* key = find(root, path);
  return key && key->values.erase(text::upperAscii(name)) > 0;
}

bool FakeRegistry::deleteKeyTree(RootKey root, const std::string& path) {
  if (path.empty() || faults.hit("deleteKeyTree", path)) return false;
  auto& t = tree(root);
  const std::string k = text::upperAscii(path);
  if (t.find(k) == t.end()) return false;
  // The backslash keeps siblings out: deleting "Soft" must not take "Software".
  const std::string prefix = k + "\\";
  // Scans the whole map because a tree need not be contiguous in it: "A B" sorts between "A" and
  // "A\X", as a space comes before a backslash.
  for (auto it = t.begin(); it != t.end();) {
    if (it->first == k || it->first.compare(0, prefix.size(), prefix) == 0)
      it = t.erase(it);
    else
      ++it;
  }
  return true;
}

std::vector<std::string> FakeRegistry::subKeyNames(RootKey root, const std::string& path) {
  std::vector<std::string> names;
  const std::string prefix = path.empty() ? "" : text::upperAscii(path) + "\\";
  for (auto& [k, key] : tree(root)) {
    if (k.empty() || k.size() <= prefix.size() || k.compare(0, prefix.size(), prefix) != 0) continue;
    // A further backslash means a deeper key: for "Software", "SOFTWARE\ACME" is listed but
    // "SOFTWARE\ACME\1" is not.
    if (k.find('\\', prefix.size()) != std::string::npos) continue;
    names.push_back(text::namePart(key.spelling));
  }
  return names;
}

void FakeRegistry::setDword(RootKey root, const std::string& path, const std::string& name, unsigned value) {
  openKey(root, path, true);
  auto& v = find(root, path)->values[text::upperAscii(name)];
  // Unlike writeDword(), this takes over the new spelling of the name.
  v.name = name;
  v.isString = false;
  v.text = std::to_string(value);
}

FakeRegistry& FakeRegistry::view64() {
  // The 64-bit view returns itself, so asking it again does not nest a third registry.
  if (is64_) return *this;
  if (!view64_) {
    view64_ = std::make_unique<FakeRegistry>();
    view64_->is64_ = true;
  }
  return *view64_;
}

std::vector<std::string> FakeRegistry::dump() const {
  std::vector<std::string> out;
  const std::string view = is64_ ? "64:" : "";
  for (auto& [root, t] : roots_)
    for (auto& [k, key] : t) {
      // The root's own entry is not listed as a key, since a mere lookup creates it; values stored
      // in it still are.
      if (!k.empty()) out.push_back(view + rootName(root) + "\\" + key.spelling);
      for (auto& [n, v] : key.values)
        out.push_back(view + rootName(root) + "\\" + key.spelling + "\\[" + v.name + "]=" +
                      (v.isString ? "" : "dword:") + v.text);
    }
  if (view64_)
    for (auto& line : view64_->dump()) out.push_back(line);
  return out;
}

}  // namespace hx::fakes
