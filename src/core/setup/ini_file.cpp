/*
 * Parses INI bytes into sections and entries in file order, then answers lookups by section and
 * key without regard to letter case. Repeated sections and keys are all kept, and the lookup
 * settles them by taking the first. ReadBool goes through ReadInteger and that through ReadString,
 * so quotes, length limit and defaults are handled in one place.
 */
#include "setup/ini_file.h"

#include "platform/error.h"
#include "util/text.h"

namespace hx::setup {
namespace {

// Ctrl-Z counts as white space: editors of old left it as an end-of-file mark.
bool isIniSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isIniSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isIniSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A line ends at CR or LF, whichever comes first.
std::vector<std::string_view> iniLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    // CR LF yields an extra empty line between the two characters, which parse skips.
    const auto end = bytes.find_first_of("\r\n");
    lines.push_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return lines;
}

// Matching quotes around a whole value are not part of it.
std::string_view unquote(std::string_view value) {
  // Only one pair is removed, and a lone quote character stays because the size must be at least
  // two.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

IniFile IniFile::parse(std::string_view bytes) {
  IniFile ini;
  // Lines before the first section header belong to a nameless section.
  ini.sections_.push_back({});
  for (std::string_view line : iniLines(bytes)) {
    line = trim(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      // The last bracket closes the name, so "[a]b] x" opens section "a]b" and drops the rest. A
      // line without a closing bracket falls through and is stored as an entry.
      const auto close = line.rfind(']');
      if (close != std::string_view::npos && close > 0) {
        ini.sections_.push_back({std::string(trim(line.substr(1, close - 1))), {}});
        continue;
      }
    }
    Entry entry;
    // The first equals sign divides the line: "Cmd=a=b" has the value "a=b".
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      entry.name = std::string(line);
    } else {
      entry.name = std::string(trim(line.substr(0, equals)));
      entry.value = std::string(trim(line.substr(equals + 1)));
    }
    // There is always a section to add to, because the nameless one was pushed before the loop.
    ini.sections_.back().entries.push_back(std::move(entry));
  }
  return ini;
}

IniFile IniFile::load(platform::FileSystem& files, const std::string& path) {
  try {
    return parse(files.readAll(path));
  } catch (const Error&) {
    return {};
  }
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const {
  std::string_view value = defaultValue;
  // Only the first section of a name is searched, and in it the first key.
  for (const auto& s : sections_) {
    if (!text::equalsNoCase(s.name, trim(section))) continue;
    for (const auto& e : s.entries) {
      if (!text::equalsNoCase(e.name, trim(key))) continue;
      // A key without an equals sign still ends the search but leaves the default in place, even
      // if the same key follows later with a value.
      if (e.value) value = *e.value;
      break;
    }
    break;
  }
  // Quotes come off before the cut, so they do not count towards the limit. A default passed in
  // goes through both steps too.
  value = unquote(value);
  return std::string(value.substr(0, kMaxIniValueLength));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, std::int32_t defaultValue) const {
  // Text that is no number, such as "12x", gives the default, as does one too large for 32 bits.
  return ParseIniInteger(ReadString(section, key, "")).value_or(defaultValue);
}

// Any number but zero is true. Words such as "yes" are no numbers and give the default.
bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::optional<std::int32_t> ParseIniInteger(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  bool negative = false;
  // The sign comes before the prefix: "-$10" is -16, while "$-10" is refused.
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (!s.empty() && s.front() == '$') {
    base = 16;
    s.remove_prefix(1);
  } else if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  // Hexadecimal may use all 32 bits ($FFFFFFFF is -1); decimal must fit.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t value = 0;
  for (char c : s) {
    const int digit = base == 16 ? text::hexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
    // Testing after each digit also keeps the 64-bit value from overflowing, however long the text
    // is.
    if (value > limit) return std::nullopt;
  }
  auto bits = static_cast<std::uint32_t>(value);
  // Negating as unsigned is defined for every value: "-2147483648" gives 0x80000000, which as a
  // signed number would overflow when negated.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

}  // namespace hx::setup
