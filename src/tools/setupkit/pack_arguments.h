// Command-line arguments of the pack commands: positionals and "--name value" options.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace hx::setupkit {

struct PackArguments {
  std::vector<std::string> positionals;
  std::map<std::string, std::string> options;  // without the leading dashes
  bool help = false;

  // Parses; an unknown option or one without its value is an error (text in `error`).
  static PackArguments parse(const std::vector<std::string>& args, const std::set<std::string>& known,
                             std::string& error);
  // The option as a number within [min, max], or `fallback` when absent; raises hx::Error.
  long long number(const std::string& name, long long fallback, long long min, long long max) const;
  std::optional<unsigned long long> seed() const;
};

}  // namespace hx::setupkit
