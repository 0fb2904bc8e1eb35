// Starting a program hidden and waiting for it with a bound, run against
// every implementation of the shell.
#include <gtest/gtest.h>

#include "subjects.h"

namespace hx::contract {
namespace {

using platform::RunResult;

// Each case runs once per subject. The subject's program takes the milliseconds to wait and, after
// a blank, the exit code to end with.
class ShellContract : public ::testing::TestWithParam<ShellSubject> {};

TEST_P(ShellContract, AProgramThatEndsWithinTheBoundIsWaitedFor) {
  const auto& s = GetParam();
  EXPECT_EQ(s.shell().runHiddenAndWait(s.program, "0", 20000), RunResult::Ended);
}

TEST_P(ShellContract, AProgramThatOutlastsTheBoundIsLeftRunning) {
  const auto& s = GetParam();
  // The program ends by itself some 2.9 seconds after the call has given up.
  EXPECT_EQ(s.shell().runHiddenAndWait(s.program, "3000", 100), RunResult::TimedOut);
}

TEST_P(ShellContract, AMissingProgramIsNotStarted) {
  const auto& s = GetParam();
  EXPECT_EQ(s.shell().runHiddenAndWait(s.missingProgram, "0", 1000), RunResult::NotStarted);
}

TEST_P(ShellContract, AStartedProgramsExitCodeIsReadOnceItHasEnded) {
  const auto& s = GetParam();
  // 3010 does not fit in a byte: an implementation keeping only the low eight bits would report
  // 194.
  for (const std::uint32_t code : {0u, 3u, 3010u}) {
    auto program = s.shell().startProgram(s.program, "0 " + std::to_string(code));
    ASSERT_TRUE(program);
    EXPECT_EQ(program->waitForExit(20000), code);
  }
}

TEST_P(ShellContract, AStartedProgramStillRunningHasNoExitCodeYet) {
  const auto& s = GetParam();
  auto program = s.shell().startProgram(s.program, "1500 7");
  ASSERT_TRUE(program);
  // A wait that runs out must not use the program up: the same object is asked again below and
  // then gives 7.
  EXPECT_EQ(program->waitForExit(50), std::nullopt);
  EXPECT_EQ(program->waitForExit(20000), 7u);
}

TEST_P(ShellContract, AMissingProgramFileIsNotStarted) {
  const auto& s = GetParam();
  EXPECT_EQ(s.shell().startProgram(s.missingProgram, "0 0"), nullptr);
}

// Names each case after its subject, so subject names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(All, ShellContract, ::testing::ValuesIn(shellSubjects()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace hx::contract
