/*
 * Rewrites a text word by word on a copy of the same length, so positions stay valid while
 * backslashes are replaced. A known path at the start of a word overrides the test for a switch.
 */
#include "shown_paths.h"

#include <algorithm>

namespace hx::setupkit {
namespace {

bool endsWord(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"'; }

// The length of the longest known path that `rest` starts with, 0 if none.
std::size_t knownPathAt(std::string_view rest, const std::vector<std::string>& knownPaths) {
  std::size_t longest = 0;
  // The longest match wins, and an empty entry never counts.
  for (const auto& path : knownPaths)
    if (path.size() > longest && rest.substr(0, path.size()) == path) longest = path.size();
  return longest;
}

}  // namespace

std::string slashedPaths(std::string_view text, const std::vector<std::string>& knownPaths) {
  std::string out(text);
  std::size_t start = 0;
  while (start < out.size()) {
    if (endsWord(out[start])) {
      ++start;
      continue;
    }
    std::size_t end = start;
    while (end < out.size() && !endsWord(out[end])) ++end;
    const std::size_t known = knownPathAt(std::string_view(out).substr(start), knownPaths);
    // In \x the search finds no second backslash and npos is past end, so it stays; \srv\x has one
    // inside the word and becomes /srv/x.
    const bool aSwitch = known == 0 && out[start] == '\\' && out.find('\\', start + 1) >= end;
    if (!aSwitch)
      for (std::size_t i = start; i < std::max(end, start + known); ++i)
        if (out[i] == '\\') out[i] = '/';
    start = std::max(end, start + known);
  }
  return out;
}

}  // namespace hx::setupkit
