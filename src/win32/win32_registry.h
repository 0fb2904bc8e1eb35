// The registry through advapi32's "A" functions. A 32-bit program sees the
// 32-bit view, which is where the IDEs wrote their keys.
#pragma once

#include "platform/registry.h"

namespace hx::win32 {

class Win32Registry : public platform::RegistryBackend {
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
};

}  // namespace hx::win32
