/*
 * Reads, writes and deletes registry keys and values in one view, the 32-bit or the 64-bit one,
 * chosen when the object is made. Each method opens the key it needs afresh through openAs or a
 * direct call, adding flag() to the access mask, and no open key is kept between calls. An absent
 * key or value is an ordinary answer for the readers, while other read failures and failed writes
 * throw PlatformError.
 */
#include "win32_registry.h"

#include "handles.h"
#include "win32_error.h"

namespace hx::win32 {
namespace {

// The enumerator's number is itself the handle value; going through 32 unsigned bits widens it
// with zeros in a 64-bit program.
HKEY rootHandle(platform::RootKey root) {
  return reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(static_cast<std::uint32_t>(root)));
}

bool openAs(platform::RootKey root, const std::string& path, REGSAM access, RegKey& key) {
  return RegOpenKeyExA(rootHandle(root), path.c_str(), 0, access, key.receive()) == ERROR_SUCCESS;
}

}  // namespace

// Without this flag the view would follow the width of the program instead of view_.
unsigned long Win32Registry::flag() const { return view_ == View::Bits64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

// The second object is made on the first call and owned by this one, so the reference must not
// outlive it. A 64-bit object returns itself, which ends the chain.
platform::RegistryBackend& Win32Registry::view64() {
  if (view_ == View::Bits64) return *this;
  if (!view64_) view64_ = std::make_unique<Win32Registry>(View::Bits64);
  return *view64_;
}

bool Win32Registry::keyExists(platform::RootKey root, const std::string& path) {
  RegKey key;
  if (openAs(root, path, KEY_READ | flag(), key)) return true;
  // A key we may not read still exists.
  RegKey probe;
  return RegOpenKeyExA(rootHandle(root), path.c_str(), 0, STANDARD_RIGHTS_READ | flag(), probe.receive()) ==
         ERROR_ACCESS_DENIED;
}

bool Win32Registry::openKey(platform::RootKey root, const std::string& path, bool create) {
  RegKey key;
  // Asking for write access too makes this false for a key that can only be read; openKeyReadOnly
  // covers that case.
  if (!create) return openAs(root, path, KEY_READ | KEY_WRITE | flag(), key);
  DWORD disposition = 0;
  // Opens the key if it is there and creates it, with any missing parents, if not. The disposition
  // is not looked at, so true covers both outcomes.
  return RegCreateKeyExA(rootHandle(root), path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE | flag(),
                         nullptr, key.receive(), &disposition) == ERROR_SUCCESS;
}

bool Win32Registry::openKeyReadOnly(platform::RootKey root, const std::string& path) {
  RegKey key;
  return openAs(root, path, KEY_READ | flag(), key);
}

// Gives nullopt when the key cannot be opened or the value is absent, and throws for a value of
// another type. A REG_EXPAND_SZ comes back with its %variables% unexpanded.
std::optional<std::string> Win32Registry::readString(platform::RootKey root, const std::string& path,
                                                     const std::string& name) {
  RegKey key;
  if (!openAs(root, path, KEY_READ | flag(), key)) return std::nullopt;
  DWORD type = 0, size = 0;
  // With no buffer this call only reports type and size; the second one fetches the data. A value
  // that grows in between makes the second call fail and throw.
  LONG rc = RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size);
  if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
  if (rc != ERROR_SUCCESS) throw PlatformError("Failed to get data for '" + name + "'", systemCode(static_cast<DWORD>(rc)));
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw PlatformError("Invalid data type for '" + name + "'");
  std::string value(size, '\0');
  rc = RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size);
  if (rc != ERROR_SUCCESS) throw PlatformError("Failed to get data for '" + name + "'", systemCode(static_cast<DWORD>(rc)));
  // The stored size normally counts the terminating zero: "abc" arrives as 4 bytes and is cut to 3
  // below. Data stored without one stays whole.
  value.resize(size);
  while (!value.empty() && value.back() == '\0') value.pop_back();
  return value;
}

void Win32Registry::writeString(platform::RootKey root, const std::string& path, const std::string& name,
                                const std::string& value) {
  RegKey key;
  // Opens but never creates, so the key must exist already, for instance through openKey with
  // create set. The size passed includes the terminating zero.
  if (!openAs(root, path, KEY_WRITE | flag(), key) ||
      RegSetValueExA(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS)
    throw PlatformError("Failed to set data for '" + name + "'");
}

std::optional<std::uint32_t> Win32Registry::readDword(platform::RootKey root, const std::string& path,
                                                      const std::string& name) {
  RegKey key;
  if (!openAs(root, path, KEY_READ | flag(), key)) return std::nullopt;
  DWORD type = 0, value = 0, size = sizeof value;
  const LONG rc = RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
  // ERROR_MORE_DATA means the value is longer than 4 bytes, hence no DWORD, and is reported as a
  // wrong type. A short string can fit and succeed, so type and size are checked as well.
  if ((rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) || type != REG_DWORD || size != sizeof value)
    throw PlatformError(rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA ? "Invalid data type for '" + name + "'"
                                                                      : "Failed to get data for '" + name + "'",
                        rc == ERROR_SUCCESS ? std::error_code() : systemCode(static_cast<DWORD>(rc)));
  return static_cast<std::uint32_t>(value);
}

void Win32Registry::writeDword(platform::RootKey root, const std::string& path, const std::string& name,
                               std::uint32_t value) {
  RegKey key;
  const DWORD data = value;
  // As in writeString, a missing key is an error and is not created.
  if (!openAs(root, path, KEY_WRITE | flag(), key) ||
      RegSetValueExA(key.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data) !=
          ERROR_SUCCESS)
    throw PlatformError("Failed to set data for '" + name + "'");
}

bool Win32Registry::valueExists(platform::RootKey root, const std::string& path, const std::string& name) {
  RegKey key;
  // Null for every output asks only whether the value is there. A key that cannot be opened also
  // gives false.
  return openAs(root, path, KEY_READ | flag(), key) &&
         RegQueryValueExA(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool Win32Registry::deleteValue(platform::RootKey root, const std::string& path, const std::string& name) {
  RegKey key;
  return openAs(root, path, KEY_WRITE | flag(), key) && RegDeleteValueA(key.get(), name.c_str()) == ERROR_SUCCESS;
}

bool Win32Registry::deleteKeyTree(platform::RootKey root, const std::string& path) {
  // An empty path would stand for the root itself, and the loop below would then delete everything
  // under it.
  if (path.empty()) return false;
  // Children first, each deleted in our view (RegDeleteTree has no view flag).
  for (const auto& name : subKeyNames(root, path)) deleteKeyTree(root, path + "\\" + name);
  // Windows refuses to delete a key that still has subkeys, so a child that could not be removed
  // shows up here as failure, though the results of the recursive calls are ignored. Other
  // children may be gone by then.
  return RegDeleteKeyExA(rootHandle(root), path.c_str(), flag(), 0) == ERROR_SUCCESS;
}

// Returns a complete copy of the names, so deleteKeyTree can delete while walking it without
// shifting the enumeration's indexes. A key that cannot be opened gives an empty list.
std::vector<std::string> Win32Registry::subKeyNames(platform::RootKey root, const std::string& path) {
  std::vector<std::string> names;
  RegKey key;
  if (!openAs(root, path, KEY_READ | flag(), key)) return names;
  // A key name has at most 255 characters, which leaves room for the terminating zero.
  char buffer[256];
  for (DWORD i = 0;; ++i) {
    // Reset on each turn, because the call replaces the buffer size with the length of the name.
    DWORD n = sizeof buffer;
    if (RegEnumKeyExA(key.get(), i, buffer, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(buffer, n);
  }
  return names;
}

}  // namespace hx::win32
