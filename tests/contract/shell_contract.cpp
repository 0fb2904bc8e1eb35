// Starting a program hidden and waiting for it with a bound, run against
// every implementation of the shell.
#include <gtest/gtest.h>

#include "subjects.h"

namespace hx::contract {
namespace {

using platform::RunResult;

class ShellContract : public ::testing::TestWithParam<ShellSubject> {};

TEST_P(ShellContract, AProgramThatEndsWithinTheBoundIsWaitedFor) {
  const auto& s = GetParam();
  EXPECT_EQ(s.shell().runHiddenAndWait(s.program, "0", 20000), RunResult::Ended);
}

TEST_P(ShellContract, AProgramThatOutlastsTheBoundIsLeftRunning) {
  const auto& s = GetParam();
  EXPECT_EQ(s.shell().runHiddenAndWait(s.program, "3000", 100), RunResult::TimedOut);
}

TEST_P(ShellContract, AMissingProgramIsNotStarted) {
  const auto& s = GetParam();
  EXPECT_EQ(s.shell().runHiddenAndWait(s.missingProgram, "0", 1000), RunResult::NotStarted);
}

INSTANTIATE_TEST_SUITE_P(All, ShellContract, ::testing::ValuesIn(shellSubjects()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace hx::contract
