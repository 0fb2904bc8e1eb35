// A read-only settings file in the Windows INI format, answering exactly as
// the Windows private-profile functions do for the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace hx::setup {

// The most characters of a value a reader is given (a 2048-byte buffer).
inline constexpr std::size_t kMaxIniValueLength = 2047;

class IniFile {
 public:
  IniFile() = default;
  static IniFile parse(std::string_view bytes);
  // A file that cannot be read is an empty file: every key its default.
  static IniFile load(platform::FileSystem& files, const std::string& path);

  std::string ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const;
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const;
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

 private:
  struct Entry {
    std::string name;
    std::optional<std::string> value;  // none: a line without '='
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  std::vector<Section> sections_;
};

// Decimal, or hexadecimal after "$" or "0x"; an optional sign. None when the
// text is not such a number or does not fit 32 bits.
std::optional<std::int32_t> ParseIniInteger(std::string_view text);

}  // namespace hx::setup
