// Which backslashes of a message are the separators of a path: the text a
// POSIX host shows turns those into slashes and leaves the rest alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hx::setupkit {

// `text` with the path separators turned into slashes. A word (text between
// blanks, line ends and double quotes) that starts with a backslash and
// holds no other one is a switch of the system's own texts (install.exe \x),
// not a path, and stays; every other backslash separates names. Where one of
// `knownPaths` (the paths the command line named) begins a word, it is a
// path, also when it names a single folder at the top.
std::string slashedPaths(std::string_view text, const std::vector<std::string>& knownPaths);

}  // namespace hx::setupkit
