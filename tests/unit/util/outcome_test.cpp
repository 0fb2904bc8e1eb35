// How a step ends is told by the type it raises: a Cancel is no failure, so
// no handler of failures takes it, however broad.
#include <gtest/gtest.h>

#include <string>

#include "util/cancelled.h"
#include "util/fatal_error.h"

namespace hx {
namespace {

// What a handler for failures, placed above the one meant for the outcome,
// made of it; empty when the outcome passed it.
template <class Raise>
std::string takenByAFailureHandler(Raise raise) {
  try {
    raise();
  } catch (const std::exception& e) {
    return std::string("failure: ") + e.what();
  } catch (const Cancelled&) {
  }
  return {};
}

TEST(Outcomes, ACancelPassesEveryHandlerOfFailures) {
  EXPECT_EQ(takenByAFailureHandler([] { throw Cancelled(); }), "");
  EXPECT_EQ(takenByAFailureHandler([] { throw FatalError("Readme.txt not found. Setup aborted."); }),
            "failure: Readme.txt not found. Setup aborted.");
  EXPECT_THROW(
      [] {
        try {
          throw Cancelled();
        } catch (const Error&) {
        }
      }(),
      Cancelled);
}

}  // namespace
}  // namespace hx
