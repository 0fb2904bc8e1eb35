// Unregistering help: the recorded tool is started hidden with "-u -q
// cmdfile=" and the quoted command file, and waited for with a bound.
#include <gtest/gtest.h>

#include "uninstall_test_support.h"

namespace hx::uninstall {
namespace {

using testing::kHeader;
using testing::kLogPath;
using testing::Machine;

TEST(HelpUnregistration, StartsEachRecordedToolHiddenWithItsCommandFile) {
  Machine machine;
  machine.fake.shell.result = false;  // a missing tool changes nothing for the next entry
  machine.writeLog(kHeader +
                   "H\tC:\\IDE\\Help\\H2Reg.exe\tC:\\Dest\\Help\\cmd.ini\r\n"
                   "H\tD:\\Other IDE\\H2Reg.exe\tC:\\Dest\\Help\\say \"hi\".ini\r\n"
                   "H\tC:\\IDE\\Help\\H2Reg.exe\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  const auto& calls = machine.fake.shell.calls;
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].file, "C:\\IDE\\Help\\H2Reg.exe");
  EXPECT_EQ(calls[0].parameters, "-u -q cmdfile=\"C:\\Dest\\Help\\cmd.ini\"");
  EXPECT_EQ(calls[1].file, "D:\\Other IDE\\H2Reg.exe");
  EXPECT_EQ(calls[1].parameters, "-u -q cmdfile=\"C:\\Dest\\Help\\say \"\"hi\"\".ini\"");
  EXPECT_EQ(calls[2].parameters, "-u -q cmdfile=\"\"");
  for (const auto& call : calls) {
    EXPECT_EQ(call.folder, "");
    EXPECT_EQ(call.show, platform::ShowWindow::Hidden);
    EXPECT_EQ(call.owner, 0u);
    EXPECT_EQ(call.waitMs, 30000u);
  }
}

// The tool reads its command file, which the next step deletes: each run
// has ended (or run out of time) before any file goes.
TEST(HelpUnregistration, EachToolRunsToItsEndBeforeFilesAreDeleted) {
  Machine machine;
  auto& files = machine.fake.files;
  files.addFile("C:\\Dest\\Help\\one.ini", "cmd");
  files.addFile("C:\\Dest\\Help\\two.ini", "cmd");
  std::vector<std::string> seen;
  machine.fake.shell.onRun = [&](const std::string&, const std::string& parameters) {
    seen.push_back(parameters + (files.fileExists("C:\\Dest\\Help\\one.ini") &&
                                         files.fileExists("C:\\Dest\\Help\\two.ini")
                                     ? " with both command files"
                                     : " too late"));
  };
  machine.fake.shell.runResult = platform::RunResult::TimedOut;  // a hung tool does not stop the rest
  machine.writeLog(kHeader +
                   "F\tC:\\Dest\\Help\\one.ini\r\n"
                   "H\tC:\\IDE\\H2Reg.exe\tC:\\Dest\\Help\\one.ini\r\n"
                   "F\tC:\\Dest\\Help\\two.ini\r\n"
                   "H\tC:\\IDE\\H2Reg.exe\tC:\\Dest\\Help\\two.ini\r\n");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_EQ(seen, (std::vector<std::string>{"-u -q cmdfile=\"C:\\Dest\\Help\\one.ini\" with both command files",
                                            "-u -q cmdfile=\"C:\\Dest\\Help\\two.ini\" with both command files"}));
  EXPECT_FALSE(files.fileExists("C:\\Dest\\Help\\one.ini"));
  EXPECT_FALSE(files.fileExists("C:\\Dest\\Help\\two.ini"));
}

}  // namespace
}  // namespace hx::uninstall
