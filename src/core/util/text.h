// Text helpers for 8-bit strings under Windows rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hx::text {

// Upper-cases the ASCII letters a to z only; other bytes stay as they are.
std::string upperAscii(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

// Adds a backslash unless the text already ends with one.
std::string withTrailingBackslash(std::string_view path);
std::string withoutTrailingBackslash(std::string_view path);
// Everything up to and including the last backslash (or colon); "" if none.
std::string folderPart(std::string_view path);
// Everything after the last backslash (or colon).
std::string namePart(std::string_view path);

// Splits at every occurrence of sep.
std::vector<std::string> split(std::string_view s, char sep);

// Splits a file's text into lines at CR LF, a lone CR or a lone LF; the last
// line needs no line end.
std::vector<std::string> splitLines(std::string_view text);

// Removes every occurrence of `what` from `s` (nothing when `what` is empty).
std::string removeAll(std::string_view s, std::string_view what);

// Case-insensitive search for ASCII letters a to z; other bytes compare as
// they are. An empty `what` is found at `from` (when from <= s.size()).
std::size_t findNoCase(std::string_view s, std::string_view what, std::size_t from = 0);
bool containsNoCase(std::string_view s, std::string_view what);
// Replaces every occurrence of `what`, found without letter case, left to
// right without looking again at replaced text; nothing when `what` is empty.
std::string replaceAllNoCase(std::string_view s, std::string_view what, std::string_view with);

// Encloses in double quotes, doubling every double quote inside.
std::string quoted(std::string_view s);

// The value of a hexadecimal digit (either letter case), or -1.
int hexDigitValue(char c);

// Reads a number from 0 to 4294967295 written in decimal digits only; false
// (and `number` unchanged) for anything else.
bool parseDword(std::string_view digits, std::uint32_t& number);

}  // namespace hx::text
