// The exception every failure of the system is raised as: it carries the
// message text a user is shown.
#pragma once

#include <stdexcept>
#include <string>

namespace hx {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  const std::string message() const { return what(); }
};

}  // namespace hx
