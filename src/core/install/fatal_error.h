// A failure that ends setup with its own text, as opposed to one that the
// step it happened in words further (an unpacking failure gets the note that
// the data file may be damaged).
#pragma once

#include "platform/error.h"

namespace hx::install {

class FatalError : public hx::Error {
 public:
  using hx::Error::Error;
};

// "Unable to create <path> folder. Setup aborted."
inline FatalError UnableToCreate(const std::string& path) {
  return FatalError("Unable to create " + path + " folder. Setup aborted.");
}

}  // namespace hx::install
