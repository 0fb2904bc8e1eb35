// A failure that ends setup.
#pragma once

#include "util/error.h"

namespace hx {

// Its box is shown, then setup ends: no later step of the same action runs
// and no further page is shown. Its text says so ("... Setup aborted."). A
// sequence that must not go on after any failure (an installation step, the
// wizard's creation) ends setup after a plain Error too.
class FatalError : public Error {
 public:
  using Error::Error;
};

}  // namespace hx
