// Unregistering help: the recorded tool is started hidden, without waiting,
// with "-u -q cmdfile=" and the quoted command file.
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
  }
}

}  // namespace
}  // namespace hx::uninstall
