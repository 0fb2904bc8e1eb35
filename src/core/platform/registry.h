// Registry access: a backend with absolute key paths, and RegistryAccess, the
// per-operation object that keeps a root key and a current key.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hx::platform {

// Root keys by their numeric handle values, as stored in logs and messages.
enum class RootKey : std::uint32_t {
  ClassesRoot = 0x80000000u,
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
  Users = 0x80000003u,
};

// Key paths given to the backend are absolute below the root, without a
// leading backslash ("Software\\Vendor\\Product"); "" names the root itself.
// Names of keys and values compare without regard to letter case.
class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;

  virtual bool keyExists(RootKey root, const std::string& path) = 0;
  // Whether the key can be opened for reading and writing; with create, the
  // key and its missing parents are created first.
  virtual bool openKey(RootKey root, const std::string& path, bool create) = 0;
  virtual bool openKeyReadOnly(RootKey root, const std::string& path) = 0;
  // The text of a string value; nullopt when the key or value is missing.
  // A value of another type raises PlatformError.
  virtual std::optional<std::string> readString(RootKey root, const std::string& path,
                                                const std::string& name) = 0;
  // Raises PlatformError when the write is refused.
  virtual void writeString(RootKey root, const std::string& path, const std::string& name,
                           const std::string& value) = 0;
  // The number of a DWORD value; nullopt when the key or value is missing.
  // A value of another type raises PlatformError.
  virtual std::optional<std::uint32_t> readDword(RootKey root, const std::string& path, const std::string& name) = 0;
  // Raises PlatformError when the write is refused.
  virtual void writeDword(RootKey root, const std::string& path, const std::string& name, std::uint32_t value) = 0;
  virtual bool valueExists(RootKey root, const std::string& path, const std::string& name) = 0;
  virtual bool deleteValue(RootKey root, const std::string& path, const std::string& name) = 0;
  // Deletes the key with all its subkeys and values.
  virtual bool deleteKeyTree(RootKey root, const std::string& path) = 0;
  virtual std::vector<std::string> subKeyNames(RootKey root, const std::string& path) = 0;
  // The same registry as 64-bit programs see it. The programs work in the
  // 32-bit view, where the IDEs keep their keys; what belongs to 64-bit
  // files (the SharedDLLs count of a 64-bit package) lives in the other
  // one. A registry with a single view answers with itself.
  virtual RegistryBackend& view64() { return *this; }
};

// Mirrors the classic registry object: a root key, an optional current key,
// and key names that are relative to the current key unless they begin with
// a backslash. One object serves one operation; it holds no system handle.
class RegistryAccess {
 public:
  explicit RegistryAccess(RegistryBackend& backend, RootKey root = RootKey::CurrentUser)
      : backend_(backend), root_(root) {}

  RootKey rootKey() const { return root_; }
  void setRootKey(RootKey root);
  const std::string& currentPath() const { return current_; }

  // The absolute path `key` names from the current state.
  std::string resolve(const std::string& key) const;

  bool keyExists(const std::string& key);
  bool openKey(const std::string& key, bool canCreate);
  bool openKeyReadOnly(const std::string& key);
  void closeKey();
  // Empty text when the value does not exist.
  std::string readString(const std::string& name);
  void writeString(const std::string& name, const std::string& value);
  std::optional<std::uint32_t> readDword(const std::string& name);
  void writeDword(const std::string& name, std::uint32_t value);
  bool valueExists(const std::string& name);
  bool deleteValue(const std::string& name);
  bool deleteKey(const std::string& key);
  std::vector<std::string> getKeyNames();
  RegistryBackend& backend() const { return backend_; }

 private:
  RegistryBackend& backend_;
  RootKey root_;
  std::string current_;
  bool open_ = false;
};

}  // namespace hx::platform
