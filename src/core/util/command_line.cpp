/*
 * Turns a raw command line into checked options. parseOptions has splitArguments cut the line into
 * arguments, then matches each against the known options and stores it under the known spelling;
 * displayOf and listItems interpret the result afterwards. Faults reach the caller as
 * BadCommandLine with the usage text, including the unclosed quote that splitArguments itself
 * reports as std::invalid_argument.
 */
#include "util/command_line.h"

#include <algorithm>
#include <stdexcept>

#include "util/bad_command_line.h"
#include "util/text.h"

namespace hx::cmdline {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<std::string> splitArguments(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::string current;
  // inArgument is kept apart from current being empty, so that "" yields an empty argument while a
  // run of blanks yields none.
  bool inArgument = false, quoted = false;
  for (char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;  // "" is an argument, if an empty one
    } else if (isBlank(c) && !quoted) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (quoted) throw std::invalid_argument("A double quote in the command line is not closed.");
  // The last argument has no blank behind it to complete it.
  if (inArgument) arguments.push_back(current);
  return arguments;
}

Options parseOptions(std::string_view commandLine, const std::vector<KnownOption>& known, const std::string& usage) {
  std::vector<std::string> arguments;
  try {
    arguments = splitArguments(commandLine);
  } catch (const std::invalid_argument& e) {
    throw BadCommandLine(e.what(), usage);
  }
  Options options;
  for (const auto& argument : arguments) {
    // A lone "/" or "-" is refused here too, as it has no name.
    if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-'))
      throw BadCommandLine("Unexpected argument " + text::quoted(argument) + ": options start with / or -.", usage);
    const auto equals = argument.find('=');
    // Only the first '=' divides name from value, so a value may hold more of them. In
    // /DIR=C:\Libs it is at index 4, and the three characters from index 1 give DIR.
    const std::string name = argument.substr(1, equals == std::string::npos ? std::string::npos : equals - 1);
    const auto option = std::find_if(known.begin(), known.end(),
                                     [&](const KnownOption& k) { return text::equalsNoCase(k.name, name); });
    if (option == known.end())
      throw BadCommandLine("Unknown option " + text::quoted(argument.substr(0, equals)) + ".", usage);
    const std::string shown = std::string("/") + option->name;
    // The key is the known spelling, so /dir and -DIR collide here.
    if (options.count(option->name)) throw BadCommandLine(shown + " is given more than once.", usage);
    if (!option->takesValue) {
      if (equals != std::string::npos) throw BadCommandLine(shown + " takes no value.", usage);
      // Creates the entry with an empty value; a flag is recognised by its presence, through
      // count().
      options[option->name];
      continue;
    }
    if (equals == std::string::npos) throw BadCommandLine(shown + " needs a value: " + shown + "=...", usage);
    const std::string value = argument.substr(equals + 1);
    if (value.empty()) throw BadCommandLine(shown + " has an empty value.", usage);
    options[option->name] = value;
  }
  return options;
}

Display displayOf(const Options& options, const std::string& usage) {
  // These lookups are case-sensitive. They work for any typed case because parseOptions stores the
  // known spelling, which must therefore be in capitals for both options.
  const bool silent = options.count("SILENT") != 0, verySilent = options.count("VERYSILENT") != 0;
  if (silent && verySilent) throw BadCommandLine("/SILENT and /VERYSILENT exclude each other.", usage);
  return verySilent ? Display::VerySilent : silent ? Display::Silent : Display::Interactive;
}

std::vector<std::string> listItems(const std::string& option, const std::string& value, const std::string& usage) {
  auto items = text::split(value, ',');
  for (auto& item : items) {
    // Quoted lists are written with blanks after the commas too.
    const auto first = item.find_first_not_of(" \t"), last = item.find_last_not_of(" \t");
    // In "D7, D29" the second item loses its leading blank. An item of blanks alone becomes empty
    // and is refused next.
    item = first == std::string::npos ? std::string() : item.substr(first, last - first + 1);
    if (item.empty()) throw BadCommandLine("/" + option + " has an empty item in " + text::quoted(value) + ".", usage);
  }
  return items;
}

}  // namespace hx::cmdline
