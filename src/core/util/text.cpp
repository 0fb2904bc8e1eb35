/*
 * Works on strings byte by byte, with letter case handled through the one ASCII upper() helper, so
 * bytes above 127 compare and copy unchanged in whatever code page the text is. The
 * case-insensitive replace and contains both rest on findNoCase, while the split, remove and
 * replace loops share one pattern: copy up to the next match, then move the start past it. No
 * function keeps state, and results come back as new strings.
 */
#include "util/text.h"

namespace hx::text {
namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && upperAscii(a) == upperAscii(b);
}

// An empty path becomes a single backslash, so a caller that means the current folder must test
// for empty first.
std::string withTrailingBackslash(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != '\\') out += '\\';
  return out;
}

// Strips a whole run of backslashes, so "C:\" turns into "C:" and "\" into an empty string.
std::string withoutTrailingBackslash(std::string_view path) {
  std::string out(path);
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

// Cuts at the same place as namePart, so the two results joined give the path back: "C:a.txt"
// splits into "C:" and "a.txt".
std::string folderPart(std::string_view path) {
  auto pos = path.find_last_of("\\:");
  return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string namePart(std::string_view path) {
  auto pos = path.find_last_of("\\:");
  return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

// Gives one part more than there are separators: "a,,b" yields "a", "" and "b", and an empty text
// yields one empty part.
std::vector<std::string> split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    auto pos = s.find(sep, start);
    if (pos == std::string_view::npos) {
      parts.emplace_back(s.substr(start));
      return parts;
    }
    parts.emplace_back(s.substr(start, pos - start));
    start = pos + 1;
  }
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text that ends with a line end adds no empty last line: "a\n\nb\n" gives "a", "" and "b".
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string removeAll(std::string_view s, std::string_view what) {
  if (what.empty()) return std::string(s);
  std::string out;
  std::size_t start = 0;
  for (;;) {
    auto pos = s.find(what, start);
    if (pos == std::string_view::npos) break;
    out.append(s.substr(start, pos - start));
    // The search goes on behind the match, so text joined by a removal is not matched again:
    // taking "ab" from "aabb" leaves "ab".
    start = pos + what.size();
  }
  out.append(s.substr(start));
  return out;
}

std::size_t findNoCase(std::string_view s, std::string_view what, std::size_t from) {
  // The first test keeps the unsigned subtraction in the second from wrapping around.
  if (from > s.size() || what.size() > s.size() - from) return std::string_view::npos;
  for (std::size_t i = from; i + what.size() <= s.size(); ++i) {
    std::size_t k = 0;
    while (k < what.size() && upper(s[i + k]) == upper(what[k])) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

bool containsNoCase(std::string_view s, std::string_view what) {
  return findNoCase(s, what) != std::string_view::npos;
}

std::string replaceAllNoCase(std::string_view s, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(s);
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const auto pos = findNoCase(s, what, start);
    if (pos == std::string_view::npos) break;
    out.append(s.substr(start, pos - start));
    out.append(with);
    start = pos + what.size();
  }
  out.append(s.substr(start));
  return out;
}

std::string quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseDword(std::string_view digits, std::uint32_t& number) {
  // Ten digits are enough for 4294967295 and keep the sum far below the 64-bit limit. Leading
  // zeros count too, so eleven digits fail even when the value is small.
  if (digits.empty() || digits.size() > 10) return false;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFu) return false;
  number = static_cast<std::uint32_t>(value);
  return true;
}

}  // namespace hx::text
