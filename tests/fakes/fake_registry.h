// An in-memory registry: three roots and more, key and value names compared
// without letter case, fault injection by operation and key path.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "faults.h"
#include "platform/registry.h"

namespace hx::fakes {

class FakeRegistry : public platform::RegistryBackend {
 public:
  bool keyExists(platform::RootKey root, const std::string& path) override;
  bool openKey(platform::RootKey root, const std::string& path, bool create) override;
  bool openKeyReadOnly(platform::RootKey root, const std::string& path) override;
  std::optional<std::string> readString(platform::RootKey root, const std::string& path,
                                        const std::string& name) override;
  void writeString(platform::RootKey root, const std::string& path, const std::string& name,
                   const std::string& value) override;
  std::optional<std::uint32_t> readDword(platform::RootKey root, const std::string& path,
                                         const std::string& name) override;
  void writeDword(platform::RootKey root, const std::string& path, const std::string& name,
                  std::uint32_t value) override;
  bool valueExists(platform::RootKey root, const std::string& path, const std::string& name) override;
  bool deleteValue(platform::RootKey root, const std::string& path, const std::string& name) override;
  bool deleteKeyTree(platform::RootKey root, const std::string& path) override;
  std::vector<std::string> subKeyNames(platform::RootKey root, const std::string& path) override;
  // The 64-bit view: a registry of its own, with its own faults; its keys
  // and values appear in dump() with the prefix "64:".
  FakeRegistry& view64() override;

  // Test set-up: a value of a type other than string (reading it as a string fails).
  void setDword(platform::RootKey root, const std::string& path, const std::string& name, unsigned value);
  // Every key as "ROOT\\path" and every value as "ROOT\\path\\[name]=text" (a DWORD
  // as "dword:<number>"), sorted.
  std::vector<std::string> dump() const;

  Faults faults{{"keyExists", "openKey", "openKeyReadOnly", "readString", "writeString", "readDword",
                 "writeDword", "deleteValue", "deleteKeyTree"}};

 private:
  struct Value {
    std::string name;
    bool isString = true;
    std::string text;
  };
  struct Key {
    std::string spelling;
    std::map<std::string, Value> values;  // by upper-cased name
  };
  using Tree = std::map<std::string, Key>;  // by upper-cased path
  Key* find(platform::RootKey root, const std::string& path);
  Tree& tree(platform::RootKey root) { return roots_[root]; }

  std::map<platform::RootKey, Tree> roots_;
  std::unique_ptr<FakeRegistry> view64_;
  bool is64_ = false;
};

}  // namespace hx::fakes
