// The user's confirmed Cancel on its way out of the work it stops.
#pragma once

namespace hx {

// Raised where the work notices the Cancel (between files, between steps);
// what was done stays. No failure and nothing to show: it derives from no
// exception class, so that no handler of failures, however broad, can take it
// for one and show it or end setup with a message.
class Cancelled {};

}  // namespace hx
