// Failures of the pack cipher: a message and the component's error code.
#pragma once

#include <string>

#include "platform/error.h"

namespace hx::pack {

class ECipherException : public hx::Error {
 public:
  // The code the component reports for use before a key is set.
  static constexpr int kNotInitialized = 3;

  ECipherException(int code, const std::string& message) : hx::Error(message), code_(code) {}
  int errorCode() const { return code_; }

 private:
  int code_;
};

}  // namespace hx::pack
