// One entry of uninstall.log: building its text and reading it back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hx::uninstlog {

struct LogLine {
  char kind = ' ';
  std::string field1, field2, field3;
};

// The line with its CR LF. Empty trailing fields are left out with their
// separators; an empty field 2 before a non-empty field 3 keeps its place
// (kind, TAB, f1, TAB, TAB, f3) so that field 3 is read back as field 3.
// A field holding TAB, CR or LF turns the entry into an escaped one.
std::string formatLine(const LogLine& line);

// Reads the fields the way the uninstaller always has: the character after
// the kind is skipped unseen, at most three TAB-separated fields, anything
// after a third TAB ignored. An escaped entry yields its real kind and its
// fields decoded. The line must not be empty.
LogLine parseLine(std::string_view line);

// Splits a file's text into lines at CR LF, a lone CR or a lone LF; the last
// line needs no line end.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace hx::uninstlog
