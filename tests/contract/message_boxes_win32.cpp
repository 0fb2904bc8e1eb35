// The one function that shows a box, over the real system: each kind's
// caption (a plain box bears the application's title), the buttons, the
// answer, the owner, and that the box is modal for the whole program.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "win32_message_boxes.h"
#include "windows_api.h"

namespace hx::contract {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;

std::string textOf(HWND window) {
  char text[512] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

struct SeenBox {
  std::string caption, text;
  std::vector<std::string> buttons;
  HWND owner = nullptr;
  bool ownerEnabled = true, otherEnabled = true;
};

BOOL CALLBACK findOwnBox(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char cls[32] = "";
  GetClassNameA(window, cls, sizeof cls);
  if (process != GetCurrentProcessId() || std::string(cls) != "#32770" || !IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

BOOL CALLBACK collectButton(HWND child, LPARAM seen) {
  char cls[32] = "";
  GetClassNameA(child, cls, sizeof cls);
  if (_stricmp(cls, "Button") == 0 && IsWindowVisible(child))
    reinterpret_cast<SeenBox*>(seen)->buttons.push_back(textOf(child));
  return TRUE;
}

// Runs `show` on this thread while another one reads the box it shows and
// presses the button captioned `press`; `other` is a window of this thread
// that owns no box.
SeenBox readBox(const std::function<void()>& show, const std::string& press, HWND other) {
  SeenBox seen;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    HWND box = nullptr;
    for (int i = 0; i < 400 && !box && !done; ++i) {
      EnumWindows(findOwnBox, reinterpret_cast<LPARAM>(&box));
      if (!box) Sleep(50);
    }
    if (!box) return;
    // A Yes / Cancel box gets its Yes button's caption while it is activated.
    Sleep(200);
    seen.caption = textOf(box);
    seen.text = textOf(GetDlgItem(box, 0xFFFF));
    seen.owner = GetWindow(box, GW_OWNER);
    seen.ownerEnabled = !seen.owner || IsWindowEnabled(seen.owner);
    seen.otherEnabled = IsWindowEnabled(other) != FALSE;
    EnumChildWindows(box, collectButton, reinterpret_cast<LPARAM>(&seen));
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      if (textOf(child) == press) PostMessageA(child, BM_CLICK, 0, 0);
  });
  show();
  done = true;
  reader.join();
  return seen;
}

class MessageBoxesWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 20, 0, 10, 10, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  }
  void TearDown() override {
    DestroyWindow(owner);
    DestroyWindow(other);
  }
  HWND other = nullptr, owner = nullptr;
};

TEST_F(MessageBoxesWin32, EachKindHasItsCaptionAndAPlainBoxTheApplicationsTitle) {
  EXPECT_EQ(win32::ApplicationTitle(), "contract_win32") << "the program's name until a title is set";
  win32::SetApplicationTitle("Halvex Software Setup");
  struct Case {
    BoxKind kind;
    Buttons buttons;
    const char* press;
    const char* caption;
    std::vector<std::string> shownButtons;
    Answer answer;
  };
  const Case cases[] = {
      {BoxKind::Plain, Buttons::Ok, "OK", "Halvex Software Setup", {"OK"}, Answer::Ok},
      {BoxKind::Error, Buttons::Ok, "OK", "Error", {"OK"}, Answer::Ok},
      {BoxKind::Warning, Buttons::Ok, "OK", "Warning", {"OK"}, Answer::Ok},
      {BoxKind::Information, Buttons::Ok, "OK", "Information", {"OK"}, Answer::Ok},
      {BoxKind::Confirmation, Buttons::YesNo, "&No", "Confirm", {"&Yes", "&No"}, Answer::No},
      {BoxKind::Confirmation, Buttons::YesCancel, "&Yes", "Confirm", {"&Yes", "Cancel"}, Answer::Yes},
      // The relabelling went with the Yes / Cancel box: the next box keeps its OK.
      {BoxKind::Confirmation, Buttons::OkCancel, "OK", "Confirm", {"OK", "Cancel"}, Answer::Ok},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Answer answer = Answer::Cancel;
    const SeenBox seen = readBox(
        [&] { answer = win32::ShowBox(owner, c.kind, "Error while creating directory.", c.buttons); }, c.press, other);
    EXPECT_EQ(seen.caption, c.caption);
    EXPECT_EQ(seen.text, "Error while creating directory.");
    EXPECT_EQ(seen.buttons, c.shownButtons);
    EXPECT_EQ(seen.owner, owner);
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_EQ(answer, c.answer);
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
}

// Without an owner (a failure that reaches the program's entry) the box is
// still modal for every window of the program.
TEST_F(MessageBoxesWin32, AFailureIsShownInAnErrorBoxWithOrWithoutAnOwner) {
  for (HWND boxOwner : {owner, static_cast<HWND>(nullptr)}) {
    const SeenBox seen = readBox([&] { win32::ShowError(boxOwner, "Cannot open file \"C:\\x\"."); }, "OK", other);
    EXPECT_EQ(seen.caption, "Error");
    EXPECT_EQ(seen.text, "Cannot open file \"C:\\x\".");
    EXPECT_EQ(seen.buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(seen.owner, boxOwner);
    EXPECT_FALSE(boxOwner ? seen.ownerEnabled : seen.otherEnabled);
  }
  EXPECT_TRUE(IsWindowEnabled(other));
}

}  // namespace
}  // namespace hx::contract
