// The options of a program's command line, in the spellings administrators
// type for installers: "/NAME" or "-NAME", any case, a value after '='.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hx::cmdline {

// How much of its user interface a program shows.
enum class Display { Interactive, Silent, VerySilent };

// The arguments of a command line as the program receives it (after its own
// name). Blanks outside double quotes separate arguments; a double quote
// opens or closes a quoted part and is dropped, wherever it stands, so that
// `/DIR="C:\Team Libs"` and `"/DIR=C:\Team Libs"` are the same argument. A
// backslash is always itself: folder names end in one (`"C:\Libs\"`), and no
// file name can hold a double quote that would need escaping. Throws
// std::invalid_argument for a quote that is never closed, since where the
// argument was meant to end cannot be told.
std::vector<std::string> splitArguments(std::string_view commandLine);

struct KnownOption {
  const char* name;  // as the usage spells it, without the prefix
  bool takesValue;
};

// Option name (as it is known) -> value (empty for a flag).
using Options = std::map<std::string, std::string>;

// Reads the options of `commandLine` against `known`. Refused, as
// BadCommandLine carrying `usage`: an unclosed quote, an argument that is no
// option, an unknown option, one given twice (in whatever spelling), a value
// on a flag, an option without its value or with an empty one.
Options parseOptions(std::string_view commandLine, const std::vector<KnownOption>& known, const std::string& usage);

// The display a program's command line asks for: /SILENT and /VERYSILENT,
// which exclude each other (BadCommandLine). The options must include both.
Display displayOf(const Options& options, const std::string& usage);

// Splits a list value ("D7,D29") at its commas; an empty item is refused
// (BadCommandLine naming the option).
std::vector<std::string> listItems(const std::string& option, const std::string& value, const std::string& usage);

}  // namespace hx::cmdline
