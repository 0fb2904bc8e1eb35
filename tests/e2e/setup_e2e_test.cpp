// Drives the real setup.exe through its windows on a machine prepared with
// six environments.
#include <gtest/gtest.h>

#include "build_settings.h"
#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"
#include "setup_program.h"

namespace hx::e2e {
namespace {

RECT clientOnScreen(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT windowOnScreen(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// What a part of the screen shows: a window the screen never got is one
// solid fill (black under Xvfb) instead of a light ground with dark text.
struct Seen {
  bool face = false;   // the dialog face
  bool light = false;  // a button's ground, whatever the theme
  bool dark = false;   // text
};

Seen seenOnScreen(const RECT& area) {
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  Seen seen;
  for (const COLORREF c : screenPixels(area)) {
    seen.face = seen.face || c == face;
    seen.light = seen.light || (GetRValue(c) >= 0xC0 && GetGValue(c) >= 0xC0 && GetBValue(c) >= 0xC0);
    seen.dark = seen.dark || (GetRValue(c) < 0x60 && GetGValue(c) < 0x60 && GetBValue(c) < 0x60);
  }
  return seen;
}

bool showsFaceAndText(const RECT& area) {
  const Seen seen = seenOnScreen(area);
  return seen.face && seen.dark;
}

COLORREF screenPixel(HWND window, int x, int y) {
  POINT at{x, y};
  ClientToScreen(window, &at);
  const auto pixels = screenPixels(RECT{at.x, at.y, at.x + 1, at.y + 1});
  return pixels.empty() ? CLR_INVALID : pixels.front();
}

// `upper` comes before `lower` among the top-level windows, top first.
bool above(HWND upper, HWND lower) {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == upper) return true;
    if (h == lower) return false;
  }
  return false;
}

std::vector<HWND> visibleLabels(HWND parent) {
  std::vector<HWND> labels;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[16] = "";
    GetClassNameA(c, cls, sizeof cls);
    if (IsWindowVisible(c) && _stricmp(cls, "Static") == 0 && !windowText(c).empty()) labels.push_back(c);
  }
  return labels;
}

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

// What a build machine sees: no IDE, so the warning comes as the wizard first
// appears, from inside the background's timer. Both windows are on the
// screen, the box owned by the wizard, modal and above it; once answered, the
// Welcome page is painted again where the box was.
TEST_F(SetupProgram, TheNoIdeWarningIsPaintedOverThePaintedWizardAndTheWelcomePageAfterIt) {
  const auto s = makeSetupFolder(p, {.name = "NoIdeWarning", .onlyAbsentEnvironment = true});
  Process setup("\"" + s.setupExe + "\"", s.folder);
  HWND box = waitForBoxWithText(std::string("Setup was unable to find IDE (Delphi or C++ Builder). This may cause "
                                            "some installation problems. If so, please contact us at ") +
                                    build::kSupportEmail,
                                30000);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(windowText(box), "Warning");
  HWND w = waitForWizardPage("Welcome", 5000);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(GetWindow(box, GW_OWNER), w);
  EXPECT_FALSE(IsWindowEnabled(w)) << "the box is modal";
  EXPECT_TRUE(above(box, w));

  EXPECT_TRUE(waitUntil([&] { return showsFaceAndText(clientOnScreen(box)); }, 10000)) << "the box";
  EXPECT_TRUE(waitUntil([&] { return screenPixel(w, 8, 8) == RGB(0, 128, 128); }, 10000))
      << "the wizard's strip beside the box";

  ASSERT_TRUE(pressButton(box, "OK"));
  ASSERT_TRUE(waitUntil([&] { return !IsWindow(box); }, 10000));
  EXPECT_TRUE(waitUntil([&] { return IsWindowEnabled(w); }, 5000));
  EXPECT_EQ(windowText(w), "Welcome");
  EXPECT_TRUE(waitUntil([&] { return screenPixel(w, 8, 8) == RGB(0, 128, 128); }, 10000)) << "the strip";
  const auto labels = visibleLabels(w);
  EXPECT_FALSE(labels.empty());
  for (HWND label : labels)
    EXPECT_TRUE(waitUntil([&] { return showsFaceAndText(windowOnScreen(label)); }, 10000)) << windowText(label);
  HWND next = FindWindowExA(w, nullptr, "Button", "&Next >");
  ASSERT_NE(next, nullptr);
  const Seen button = seenOnScreen(windowOnScreen(next));
  EXPECT_TRUE(button.light && button.dark) << "the Next button";
  setup.kill();
  setup.wait(5000);
}

}  // namespace
}  // namespace hx::e2e
