// The exception every failure of the system is raised as: it carries the
// message text a user is shown. After its box the user stays where they are
// (the page, the window); what ends setup is a FatalError (fatal_error.h),
// and a Cancel is no failure at all (cancelled.h). What follows a box is told
// by the type, never by the text.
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
