// Drives the real setup.exe through its windows on a machine prepared with
// six environments.
#include <gtest/gtest.h>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {


// Exit codes tell the two endings apart: 3 from the refused second setup, 6 from the first one
// after its user confirms the cancel.
TEST_F(SetupProgram, ASecondSetupIsRefusedWithTheExactText) {
  const auto s = makeSetupFolder(p, {"Second"});
  Process first("\"" + s.setupExe + "\"", s.folder);
  HWND w = waitForWizardPage("Welcome", 30000);
  ASSERT_NE(w, nullptr);
  // The second setup starts only once the first shows its Welcome page, so it is certain which of
  // the two finds the other running.
  Process second("\"" + s.setupExe + "\"", s.folder);
  HWND box = waitForBoxWithText(
      "Cannot start multiple instances of this application. \r\nAnother setup program is already started. \r\n"
      "Please, wait until it will be finished and run this application again.",
      20000);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(pressButton(box, "OK"));
  EXPECT_EQ(second.wait(10000), 3);
  EXPECT_TRUE(IsWindow(w)) << "the first setup goes on";

  // Cancelling only asks. The process ends after the question is answered with Yes, so both
  // presses are needed before the wait below.
  ASSERT_TRUE(pressButton(w, "&Cancel"));
  HWND ask = waitForBoxWithText(
      "Setup is not complete. If you quit now, the program will not be installed.\rYou may run the Setup program "
      "again next time to complete the installation.\rExit Setup?",
      20000);
  ASSERT_NE(ask, nullptr);
  ASSERT_TRUE(pressButton(ask, "&Yes"));
  EXPECT_EQ(first.wait(20000), 6) << "cancelled by the user";
}

TEST_F(SetupProgram, BackgroundRunsFromBlueAtTheTopToBlackAtTheBottom) {
  const auto s = makeSetupFolder(p, {"Pixels"});
  Process setup("\"" + s.setupExe + "\"", s.folder);
  HWND w = waitForWizardPage("Welcome", 30000);
  ASSERT_NE(w, nullptr);
  HWND back = FindWindowA("TfrmBack", nullptr);
  ASSERT_NE(back, nullptr);
  // The wizard shows as soon as the background is asked to paint; the screen
  // has the gradient a moment later.
  std::vector<COLORREF> rows;
  // Each poll overwrites rows, so after a timeout the expectations below report the colours last
  // seen.
  waitUntil([&] {
    rows = clientRowColours(back);
    return rows.size() == 2 && rows.front() == RGB(0, 0, 255) && rows.back() == RGB(0, 0, 0);
  }, 10000);
  // front() and back() need at least one row, so an empty reading must stop the test here.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), RGB(0, 0, 255)) << "top row";
  EXPECT_EQ(rows.back(), RGB(0, 0, 0)) << "bottom row";
  // No page is worked through, so the setup is ended by force and then waited for.
  setup.kill();
  setup.wait(5000);
}

}  // namespace
}  // namespace hx::e2e
