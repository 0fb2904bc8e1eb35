// The registry through advapi32's "A" functions, in one of its views: the
// 32-bit view by default, which is where the IDEs wrote their keys, whatever
// the width of the program (the 64-bit test build works there too).
#pragma once

#include <memory>

#include "platform/registry.h"

namespace hx::win32 {

class Win32Registry : public platform::RegistryBackend {
 public:
  enum class View { Bits32, Bits64 };
  explicit Win32Registry(View view = View::Bits32) : view_(view) {}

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
  // On a 32-bit Windows, which has one view, the flag that names the 64-bit
  // one is ignored: both objects see the same keys.
  platform::RegistryBackend& view64() override;

 private:
  unsigned long flag() const;

  View view_;
  std::unique_ptr<Win32Registry> view64_;
};

}  // namespace hx::win32
