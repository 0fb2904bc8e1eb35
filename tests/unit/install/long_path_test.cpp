// A destination whose files pass the classic path limit part-way through the
// packs: setup ends with a message naming the path that could not be made
// (never a crash, never a file silently missing), the log names everything
// made before it, and the undo gives the machine back.
#include <gtest/gtest.h>

#include "install_machine.h"
#include "util/text.h"

namespace hx::install::testing {
namespace {

void PrepareMachine(fakes::FakePlatform& machine) {
  PrepareFourEnvironments(machine);
  machine.files.addFolder("C:\\Components");
  BuildSingleProductFolder(machine);
}

// "C:\\Components\\xxx…" of exactly `length` characters.
std::string DestinationOfLength(std::size_t length) {
  const std::string start = "C:\\Components\\";
  return start + std::string(length - start.size(), 'x');
}

struct LongRun : InstallOutcome {
  std::string refused;  // the first path refused as too long
  std::vector<std::string> leftAfterUndo;
};

LongRun InstallInto(const std::string& destination) {
  fakes::FakePlatform machine;
  PrepareMachine(machine);
  const auto before = MachineState(machine);
  LongRun run;
  static_cast<InstallOutcome&>(run) = InstallAsTheWizard(machine, destination, {kRowD7, kRowRS12});
  run.refused = machine.files.refusedAsTooLong;
  const std::string log = destination + "\\uninstall.log";
  // A fatal end takes the run back itself; a complete run is undone from its log.
  if (run.status == InstallState::Failed) {
    run.leftAfterUndo = Difference(before, MachineState(machine));
    return run;
  }
  if (machine.files.fileExists(log)) Uninstall(machine, log);
  run.leftAfterUndo = UndocumentedDifference(before, MachineState(machine));
  return run;
}

TEST(LongPaths, EndSetupWithTheDocumentedMessageNamingThePath) {
  struct Case {
    const char* what;
    std::size_t length;  // of the destination
    std::string message;
  };
  const std::string at233 = DestinationOfLength(233);
  const std::string at245 = DestinationOfLength(245);
  const std::string at246 = DestinationOfLength(246);
  const Case cases[] = {
      {"a folder of a library pack", 233,
       "UnpackArchive: can not create directory: " + at233 +
           "\\Lib\\Delphi 7\\x64\\. Possibly data file is missed or corrupted."},
      {"a folder of the shared pack", 245,
       "UnpackArchive: can not create directory: " + at245 + "\\Demos\\. Possibly data file is missed or corrupted."},
      {"the log itself, before anything is made", 246,
       "Cannot create file \"" + at246 + "\\uninstall.log\". The filename or extension is too long."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const LongRun run = InstallInto(DestinationOfLength(c.length));
    EXPECT_EQ(run.message, c.message);
    EXPECT_NE(run.status, InstallState::Normal);
    EXPECT_EQ(run.leftAfterUndo, std::vector<std::string>{});
  }
}

// Every destination length from one where everything fits to the longest
// folder that can still be made: whatever is the first path refused, the
// message names it, and the undo gives the machine back.
TEST(LongPaths, EveryDestinationLengthUpToTheLimit) {
  bool fitted = false;
  for (std::size_t length = 150; length < fakes::FakeFileSystem::kMaxFolderPath; ++length) {
    SCOPED_TRACE("destination of " + std::to_string(length) + " characters");
    const LongRun run = InstallInto(DestinationOfLength(length));
    if (run.refused.empty()) {
      EXPECT_EQ(run.status, InstallState::Normal);
      EXPECT_EQ(run.message, "");
      fitted = true;
    } else {
      EXPECT_NE(run.status, InstallState::Normal) << "a path too long for the system ended in success: " << run.refused;
      EXPECT_NE(run.message.find(run.refused), std::string::npos) << run.message << "\nrefused: " << run.refused;
    }
    EXPECT_EQ(run.leftAfterUndo, std::vector<std::string>{});
  }
  EXPECT_TRUE(fitted) << "no length short enough to install";
}

}  // namespace
}  // namespace hx::install::testing
