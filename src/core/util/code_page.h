// Converting names between an 8-bit code page and UTF-8.
#pragma once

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

  static std::vector<int> supported();

 private:
  const CodePageTable* table_;
};

}  // namespace hx::text
