// One entry of uninstall.log: building its text and reading it back.
#pragma once

#include <string>
#include <string_view>

#include "util/text.h"

namespace hx::uninstlog {

struct LogLine {
  char kind = ' ';
  std::string field1, field2, field3;
  // A value entry (restore or added text) of a value that did not exist
  // before setup wrote it.
  bool valueWasMissing = false;
};

// The line with its CR LF. Empty fields 2 and 3 are left out with their
// separators, except that a value entry with an empty value name and an old
// text keeps it in place (kind, TAB, key, TAB, TAB, old text), so that the
// old text is read back as such.
// A field holding TAB, CR or LF turns the entry into an escaped one.
// valueWasMissing writes all three fields in place and the mark as a fourth
// field, which a reader of three fields passes over.
std::string formatLine(const LogLine& line);

// Reads the fields the way the uninstaller always has: the character after
// the kind is skipped unseen, at most three TAB-separated fields, anything
// after a third TAB ignored, except the missing-value mark of a value
// entry. An escaped entry yields its real kind and its fields decoded. The line must not be empty.
LogLine parseLine(std::string_view line);

using text::splitLines;

}  // namespace hx::uninstlog
