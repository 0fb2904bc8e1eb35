#include "util/file_contains_text.h"

#include "util/code_page.h"
#include "util/text.h"

namespace hx {

bool AnyLineContainsNoCase(std::string_view content, std::string_view text, int codePage) {
  // Lower-casing keeps every byte in place, line ends included.
  const std::string wanted = text::lowerInCodePage(text, codePage);
  for (const auto& line : text::splitLines(text::lowerInCodePage(content, codePage)))
    if (line.find(wanted) != std::string::npos) return true;
  return false;
}

}  // namespace hx
