/*
 * Splits a pack command's arguments into positionals and options kept as text, and turns single
 * options into checked numbers on request. Errors take two ways: parse stops at the first one and
 * hands back its text, which the commands answer with their usage and exit code 2, while number
 * and seed throw, which the commands catch and answer with exit code 1.
 */
#include "pack_arguments.h"

#include <charconv>

#include "platform/error.h"

namespace hx::setupkit {

PackArguments PackArguments::parse(const std::vector<std::string>& args, const std::set<std::string>& known,
                                   std::string& error) {
  PackArguments out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a.rfind("--", 0) == 0) {
      std::string name = a.substr(2), value;
      const auto eq = name.find('=');
      // "--level=5" and "--level 5" both store "5" under "level". The first equals sign splits;
      // later ones belong to the value.
      if (eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        error = "option --" + name + " needs a value";
        return out;
      }
      if (!known.count(name)) {
        error = "unknown option --" + name;
        return out;
      }
      out.options[name] = value;
    } else {
      out.positionals.push_back(a);
    }
  }
  return out;
}

long long PackArguments::number(const std::string& name, long long fallback, long long min, long long max) const {
  const auto it = options.find(name);
  // The fallback is not held against min and max, so a caller can pass 0 with a minimum of 1 to
  // recognise an option that was not given.
  if (it == options.end()) return fallback;
  long long value = 0;
  const auto& text = it->second;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so "9x" is refused because the end is
  // not reached, and an empty value by the error code.
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw hx::Error("--" + name + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max));
  return value;
}

std::optional<unsigned long long> PackArguments::seed() const {
  const auto it = options.find("seed");
  if (it == options.end()) return std::nullopt;
  unsigned long long value = 0;
  const auto& text = it->second;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size())
    throw hx::Error("--seed must be a whole number from 0 to 18446744073709551615");
  return value;
}

}  // namespace hx::setupkit
