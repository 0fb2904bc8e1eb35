// Text helpers for 8-bit strings under Windows rules.
#pragma once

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

// Removes every occurrence of `what` from `s` (nothing when `what` is empty).
std::string removeAll(std::string_view s, std::string_view what);

// Encloses in double quotes, doubling every double quote inside.
std::string quoted(std::string_view s);

std::string toDecimal(long long value);

// The value of a hexadecimal digit (either letter case), or -1.
int hexDigitValue(char c);

}  // namespace hx::text
