/*
 * Counts the tries and pauses of retryBounded on a fake system that adds up the sleeping time.
 */
#include "platform/retry.h"

#include <gtest/gtest.h>

#include "fake_system.h"

namespace hx::platform {
namespace {

TEST(RetryBounded, PausesAfterEachFailedTryAndStopsAtTheFirstSuccess) {
  fakes::FakeSystem system;
  int tries = 0;
  EXPECT_TRUE(retryBounded(system, 50, 20, [&] { return ++tries == 3; }));
  EXPECT_EQ(tries, 3);
  EXPECT_EQ(system.sleeps, 2);
  EXPECT_EQ(system.sleptMs, 40u);
}

TEST(RetryBounded, GivesUpAfterTheLastTryAndItsPause) {
  fakes::FakeSystem system;
  int tries = 0;
  EXPECT_FALSE(retryBounded(system, 50, 20, [&] {
    ++tries;
    return false;
  }));
  EXPECT_EQ(tries, 50);
  // The last failed try is followed by a pause as well: 50 pauses of 20 ms make 1000.
  EXPECT_EQ(system.sleeps, 50);
  EXPECT_EQ(system.sleptMs, 1000u);
}

}  // namespace
}  // namespace hx::platform
