// Whether a line of a text file holds a text, compared without letter case
// in an 8-bit code page: how setup finds the lines it adds to index files.
#pragma once

#include <string>
#include <string_view>

namespace hx {

// Some line of `content` (CR LF, LF or CR ends) contains `text`, both
// lower-cased in the 8-bit code page `codePage`.
bool AnyLineContainsNoCase(std::string_view content, std::string_view text, int codePage);

// The same over the file `file` as `files` reads it whole (any file system
// of the platform; the system's ANSI code page is what the help index files
// are written in). What the read raises passes on.
template <class Files>
bool FileContainsText(Files& files, const std::string& text, const std::string& file, int codePage) {
  return AnyLineContainsNoCase(files.readAll(file), text, codePage);
}

}  // namespace hx
