// Converting names between an 8-bit code page and UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/code_page_tables.h"

namespace hx::text {

class CodePage {
 public:
  // Raises hx::Error "Unsupported code page: N" for a page not in the tables.
  explicit CodePage(int number);

  int number() const { return table_->number; }
  std::string toUtf8(std::string_view bytes) const;
  // Nothing when `utf8` is not valid UTF-8 or holds a character the code
  // page cannot represent.
  std::optional<std::string> fromUtf8(std::string_view utf8) const;
  // Every letter that has a small form in this code page gets it; other
  // bytes stay as they are.
  std::string lower(std::string_view bytes) const;

  static std::vector<int> supported();

 private:
  const CodePageTable* table_;
  std::array<unsigned char, 128> lowerUpper_{};  // bytes 0x80..0xFF lower-cased
};

// `bytes` lower-cased in the 8-bit code page `number`; in a code page the
// tables lack (a multi-byte one), only the ASCII letters A to Z, since a
// byte above 127 there may be half of a character.
std::string lowerInCodePage(std::string_view bytes, int number);

}  // namespace hx::text
