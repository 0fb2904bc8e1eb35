// The window layer over the real system: handles closed by their owners, the
// controls' state as Windows keeps it, the modal guard, and the one message
// pump with the dialog keys and the quit request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/button.h"
#include "controls/check_list.h"
#include "controls/edit.h"
#include "controls/gauge.h"
#include "controls/label.h"
#include "controls/picture.h"
#include "gdi_objects.h"
#include "handles.h"
#include "message_loop.h"
#include "modal.h"
#include "window.h"

namespace hx::contract {
namespace {

using win32::ControlLayout;

// GetHandleInformation fails on a closed handle, which makes it a probe. Windows may give the same
// value to a later handle, so ask before anything else is opened.
bool isOpenKernelHandle(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != FALSE;
}

TEST(ScopedHandle, ClosesItsHandleWhenItGoesAndOnlyOnceAfterAMove) {
  // Kept outside the block as a bare value, so the handle can still be probed after its owners are
  // gone.
  HANDLE raw = nullptr;
  {
    win32::UniqueHandle first(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    raw = first.get();
    ASSERT_TRUE(first);
    win32::UniqueHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), raw);
    EXPECT_TRUE(isOpenKernelHandle(raw));
    // This covers move assignment, as second covered move construction. From the next line on
    // third is the owner, and its destructor at the closing brace has to close the event.
    win32::UniqueHandle third;
    third = std::move(second);
    EXPECT_TRUE(isOpenKernelHandle(raw));
  }
  EXPECT_FALSE(isOpenKernelHandle(raw));
}

TEST(ScopedHandle, ResetClosesTheOldHandleAndReleaseHandsItOver) {
  win32::UniqueHandle owner(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const HANDLE first = owner.get();
  // The new event is created before reset closes the old one. It therefore cannot receive the old
  // handle's value and make the closed handle look open in the next check.
  owner.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  EXPECT_FALSE(isOpenKernelHandle(first));
  const HANDLE second = owner.release();
  EXPECT_FALSE(owner);
  EXPECT_TRUE(isOpenKernelHandle(second));
  // After release the owner no longer closes this handle, so the test has to.
  CloseHandle(second);
}

// Each kind's "none": what its creating call returns on failure.
TEST(ScopedHandle, AFailedCallLeavesNoHandleOfAnyKind) {
  // CreateFileA reports failure with INVALID_HANDLE_VALUE, while CreateEventA, used above with the
  // same owner type, returns null. The owner has to count either as empty.
  const win32::UniqueHandle file(CreateFileA("C:\\no such folder\\x.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_FALSE(file) << "INVALID_HANDLE_VALUE";
  WIN32_FIND_DATAA data;
  const win32::FindHandle find(FindFirstFileA("C:\\no such folder\\*", &data));
  EXPECT_FALSE(find);
  EXPECT_EQ(find.get(), INVALID_HANDLE_VALUE);
  win32::RegKey key;
  // receive() passes the place where the call writes the opened key. As the open fails, the owner
  // must still be empty afterwards.
  EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Hx no such key", 0, KEY_READ, key.receive()), ERROR_SUCCESS);
  EXPECT_FALSE(key);
}

TEST(ScopedHandle, GdiObjectsAreDeletedAndADeviceContextKeepsNothingSelected) {
  // GetObjectType answers 0 for a handle that is no longer a GDI object, so the bare value is
  // enough to prove the deletion after the block.
  HBRUSH raw = nullptr;
  {
    const win32::Brush brush(CreateSolidBrush(RGB(1, 2, 3)));
    raw = brush.get();
    EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    const win32::WindowDC screen = win32::windowDC();
    ASSERT_TRUE(screen);
    const win32::MemoryDC dc(CreateCompatibleDC(screen.get()));
    // A new memory context comes with a stock brush selected. It is remembered here because
    // Selection must put exactly this one back.
    const HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_BRUSH);
    {
      // The inner block ends the selection while the context is still alive, so the former brush
      // can be checked. Restoring it also matters for deletion, since a brush should not be
      // deleted while a context has it selected.
      const win32::Selection selected(dc.get(), brush.get());
      EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), raw);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), before);
  }
  EXPECT_EQ(GetObjectType(raw), 0u) << "deleted";
}

TEST(MemoryBitmap, IsAPictureOfTheAskedSizeThatCanBeResized) {
  win32::MemoryBitmap picture;
  picture.resize(40, 30);
  // The picture's bitmap is reached through its context, where it is the selected one. The bare
  // handle is kept to see whether resize deletes it.
  const HBITMAP first = static_cast<HBITMAP>(GetCurrentObject(picture.dc(), OBJ_BITMAP));
  BITMAP info{};
  ASSERT_NE(GetObjectA(first, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 40);
  EXPECT_EQ(info.bmHeight, 30);
  // An empty size is a legal request: the picture must still hold a real bitmap, here one pixel
  // wide instead of 0.
  picture.resize(0, 0);
  EXPECT_EQ(GetObjectType(first), 0u) << "the old bitmap is deleted with its DC";
  const HBITMAP second = static_cast<HBITMAP>(GetCurrentObject(picture.dc(), OBJ_BITMAP));
  ASSERT_NE(GetObjectA(second, sizeof info, &info), 0);
  EXPECT_EQ(info.bmWidth, 1) << "never a bitmap without pixels";
}

// A form of the test: records the notifications its controls send.
class TestForm : public win32::Window {
 public:
  // With visible set to false the window exists but is not shown, which the modal tests need for
  // their hidden and modal forms.
  explicit TestForm(HWND owner = nullptr, bool visible = true) {
    create("HxTestForm", "form", WS_POPUP | WS_CAPTION | (visible ? WS_VISIBLE : 0), 300, 200, owner);
  }
  std::vector<std::pair<int, int>> commands;  // id, notification code

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The low word is the control's id and the high word the notification code, so MAKEWPARAM(42,
    // 0) is recorded as {42, 0}. The message still goes on to the default handling.
    if (msg == WM_COMMAND) commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    // An owner-drawn list box asks its parent for the item height and for the painting. The form
    // therefore has to pass both requests on to CheckList.
    if (msg == WM_MEASUREITEM) {
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = win32::CheckList::itemHeight();
      return TRUE;
    }
    if (msg == WM_DRAWITEM) return win32::CheckList::drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    return defaultHandling(msg, wParam, lParam);
  }
};

class Controls : public ::testing::Test {
 protected:
  TestForm form;
  // The fixture owns the font and the controls receive only its handle, so it has to live as long
  // as they use it. As a member it outlasts the controls made in the test bodies.
  win32::Font font = win32::formFont();
};

TEST_F(Controls, AGaugeShowsItsPositionAsTextAndStaysWithinZeroToHundred) {
  win32::Gauge gauge;
  // The layout gives caption, style, left, top, width, height and control id, in that order.
  gauge.create(form.handle(), {"", WS_CHILD | WS_VISIBLE, 0, 0, 200, 24, 1});
  EXPECT_EQ(gauge.text(), "0%") << "a new gauge";
  struct Case {
    int set;
    const char* text;
    int progress;
  };
  // Values outside the range are clamped and not refused: 150 reads back as 100 and -5 as 0, in
  // the text as well as in progress().
  for (const Case& c : {Case{42, "42%", 42}, Case{100, "100%", 100}, Case{150, "100%", 100}, Case{-5, "0%", 0}}) {
    gauge.setProgress(c.set);
    EXPECT_EQ(gauge.text(), c.text) << c.set;
    EXPECT_EQ(gauge.progress(), c.progress) << c.set;
  }
}

TEST_F(Controls, ACheckListKeepsEachItemsCheckAndTheSelection) {
  win32::CheckList list;
  // The last argument says whether the user may tick items. With false the program can still
  // change a check through setChecked, as below.
  list.create(form.handle(), {"", WS_VISIBLE | WS_TABSTOP, 0, 0, 200, 100, 7}, font.get(), false);
  EXPECT_NE(GetWindowLongPtrA(list.handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0) << "the sunken edge";
  list.add("Delphi 7", true);
  list.add("C++Builder 6", false);
  list.add("RAD Studio 12", true);
  EXPECT_EQ(list.checks(), (std::vector<bool>{true, false, true}));
  list.setChecked(0, false);
  EXPECT_FALSE(list.checked(0));
  // Neither adding nor ticking an item selects one, and -1 stands for no selection.
  EXPECT_EQ(list.selected(), -1);
  list.select(2);
  EXPECT_EQ(list.selected(), 2);
  list.clear();
  EXPECT_EQ(list.count(), 0);
}

// The space bar ticks the selected item of a list the user may tick, and the
// form hears of it; a list the user may not tick stays as it is.
TEST_F(Controls, TheSpaceBarTicksTheSelectedItemOnlyWhereTheUserMayTick) {
  struct Case {
    bool userCheckable;
    bool checkedAfter;
    std::size_t notifications;
  };
  for (const Case& c : {Case{true, true, 1}, Case{false, false, 0}}) {
    SCOPED_TRACE(c.userCheckable);
    // The form is shared by both rounds, so the first round's notifications must not count in the
    // second.
    form.commands.clear();
    win32::CheckList list;
    list.create(form.handle(), {"", WS_VISIBLE | WS_TABSTOP, 0, 0, 200, 100, 7}, font.get(), c.userCheckable);
    list.add("Delphi 7", false);
    list.add("C++Builder 6", false);
    list.select(1);
    // Sent straight to the list and not typed, so it needs no keyboard focus, and its effect is
    // complete when the call returns.
    SendMessageA(list.handle(), WM_CHAR, ' ', 0);
    EXPECT_EQ(list.checks(), (std::vector<bool>{false, c.checkedAfter}));
    std::size_t ticks = 0;
    // The comparison adds 1 or 0. Other notifications of the list, such as one for a changed
    // selection, are left out of the count.
    for (const auto& [id, code] : form.commands) ticks += id == 7 && code == win32::CheckList::kClickCheck;
    EXPECT_EQ(ticks, c.notifications);
    // The form outlives this round, so the list is removed before the next one is created on it
    // with the same id 7.
    DestroyWindow(list.handle());
  }
}

TEST_F(Controls, ButtonsLabelsAndEditsKeepTheirTextAndState) {
  win32::Button check, group, push;
  win32::Label label;
  win32::Edit edit;
  push.create(form.handle(), {"&Next >", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 75, 25, 1}, font.get());
  check.create(form.handle(), {"Install help", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 40, 100, 20, 2},
               font.get());
  label.create(form.handle(), {"Destination folder", WS_CHILD | WS_VISIBLE, 10, 70, 100, 20, 3}, font.get());
  edit.create(form.handle(), {"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 100, 100, 20, 4}, font.get());
  // Made after the controls it surrounds on purpose, for the stacking check at the end. A new
  // child normally goes to the top, where a group box would lie over the others.
  group.create(form.handle(), {"Products", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 200, 150, 5}, font.get());

  EXPECT_EQ(push.text(), "&Next >");
  EXPECT_EQ(label.text(), "Destination folder");
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(label.handle(), WM_GETFONT, 0, 0)), font.get());
  edit.setText("C:\\Components\\Controls");
  EXPECT_EQ(edit.text(), "C:\\Components\\Controls");
  EXPECT_NE(GetWindowLongPtrA(edit.handle(), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0) << "the sunken edge";
  EXPECT_FALSE(check.checked());
  check.setChecked(true);
  EXPECT_TRUE(check.checked());
  push.enable(false);
  EXPECT_FALSE(push.enabled());
  push.show(false);
  EXPECT_FALSE(push.visible());
  // Created last, the group box still lies beneath what it frames.
  EXPECT_EQ(GetWindow(GetWindow(form.handle(), GW_CHILD), GW_HWNDLAST), group.handle());
}

TEST_F(Controls, APictureShowsWhatItsPainterDrawsAndLetsClicksThrough) {
  // The painter writes to this by reference. Declared before the picture, it is destroyed after
  // it, so a late paint still finds it alive.
  std::vector<RECT> painted;
  win32::Picture picture;
  picture.create(form.handle(), {"", WS_CHILD | WS_VISIBLE, 0, 0, 64, 48, 9},
                 [&](HDC dc, const RECT& client) {
                   painted.push_back(client);
                   const win32::Brush teal(CreateSolidBrush(RGB(0, 128, 128)));
                   FillRect(dc, &client, teal.get());
                 });
  // Marks the whole client area as needing paint. UpdateWindow then sends WM_PAINT directly, so
  // the painter has run before the checks although no message loop is turning.
  InvalidateRect(picture.handle(), nullptr, FALSE);
  UpdateWindow(picture.handle());
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back().right, 64);
  EXPECT_EQ(painted.back().bottom, 48);
  // With this answer Windows offers the mouse message to the window of the same thread that lies
  // beneath.
  EXPECT_EQ(SendMessageA(picture.handle(), WM_NCHITTEST, 0, MAKELPARAM(5, 5)), HTTRANSPARENT);
}

// Windows of the thread, as a program has them while a modal window runs.
class Modal : public ::testing::Test {
 protected:
  // Each form stands for one situation: the modal window's owner, an unrelated window, one that is
  // disabled beforehand, and one that is not visible.
  TestForm owner, other, alreadyDisabled, hidden{nullptr, false};
  // Done before any guard exists. The guard has to remember which windows it disabled itself,
  // because enabling all of them at the end would wrongly wake this one.
  void SetUp() override { EnableWindow(alreadyDisabled.handle(), FALSE); }
};

TEST_F(Modal, TheGuardDisablesTheOwnerAndTheOtherWindowsAndGivesBackExactlyThose) {
  TestForm modal(owner.handle(), false);
  {
    const win32::ModalGuard guard(modal.handle(), owner.handle());
    EXPECT_FALSE(IsWindowEnabled(owner.handle()));
    EXPECT_FALSE(IsWindowEnabled(other.handle()));
    EXPECT_TRUE(IsWindowEnabled(modal.handle()));
  }
  EXPECT_TRUE(IsWindowEnabled(owner.handle()));
  EXPECT_TRUE(IsWindowEnabled(other.handle()));
  EXPECT_TRUE(IsWindowEnabled(hidden.handle()));
  EXPECT_FALSE(IsWindowEnabled(alreadyDisabled.handle())) << "disabled by someone else, it stays so";
  // The modal form still exists at this point, so the activation cannot be a side effect of its
  // destruction.
  EXPECT_EQ(GetActiveWindow(), owner.handle()) << "the owner is the active window again";
}

// A modal window that ends itself on the first timer tick, once shown.
class EndingForm : public win32::ModalWindow {
 public:
  // Created without WS_VISIBLE, so it is RunModal that has to show it.
  explicit EndingForm(HWND owner) { create("HxEndingForm", "modal", WS_POPUP | WS_CAPTION, 200, 100, owner); }
  // Each starts as the opposite of what the test expects, so a tick that never comes makes the
  // test fail.
  bool ownerEnabledWhileShown = true, otherEnabledWhileShown = true, visibleWhileShown = false;
  // The constructor's parameter hides the member owner, which stays null until the test sets it.
  // Both must be set before RunModal, because the tick reads them.
  HWND owner = nullptr, other = nullptr;

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_TIMER) {
      // A Windows timer repeats. Stopping it first keeps a second tick from overwriting the
      // records once the window has ended.
      stopTimer(1);
      ownerEnabledWhileShown = IsWindowEnabled(owner) != FALSE;
      otherEnabledWhileShown = IsWindowEnabled(other) != FALSE;
      visibleWhileShown = IsWindowVisible(handle()) != FALSE;
      End();
      return 0;
    }
    return defaultHandling(msg, wParam, lParam);
  }
};

TEST_F(Modal, AModalWindowRunsUntilItEndsAndThenHides) {
  EndingForm modal(owner.handle());
  modal.owner = owner.handle();
  modal.other = other.handle();
  bool shown = false;
  // RunModal returns true when the window ended itself and false when a quit request broke it off,
  // as the next test shows. The callback starts the timer whose tick, delivered by the modal loop,
  // calls End.
  EXPECT_TRUE(modal.RunModal(owner.handle(), [&] {
    shown = true;
    modal.startTimer(1, 10);
  }));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(modal.Ended());
  EXPECT_TRUE(modal.visibleWhileShown);
  EXPECT_FALSE(modal.ownerEnabledWhileShown);
  EXPECT_FALSE(modal.otherEnabledWhileShown);
  EXPECT_FALSE(IsWindowVisible(modal.handle()));
  EXPECT_TRUE(IsWindowEnabled(owner.handle()));
  EXPECT_TRUE(IsWindowEnabled(other.handle()));
}

// WM_QUIT ends every loop, and only the program's main loop consumes it.
TEST_F(Modal, AQuitRequestEndsTheModalLoopAndIsLeftForTheMainLoop) {
  EndingForm modal(owner.handle());
  // The quit request is posted from the callback and no timer is started, so nothing but the
  // request can end this loop.
  EXPECT_FALSE(modal.RunModal(owner.handle(), [] { PostQuitMessage(3); }));
  EXPECT_FALSE(modal.Ended());
  EXPECT_TRUE(IsWindowEnabled(owner.handle()));
  // This pump meets the quit request as well and must leave it in place, or runMessageLoop would
  // wait with nothing to end it. Taking the request there also keeps it out of the tests that
  // follow.
  win32::processPendingMessages();
  EXPECT_EQ(win32::runMessageLoop(), 3) << "the main loop still sees the request and its code";
}

TEST(MessagePump, PendingMessagesRunWithoutWaitingAndTheDialogKeysMoveTheFocus) {
  TestForm form;
  // A form whose controls Tab walks through, as the programs' forms.
  SetWindowLongPtrA(form.handle(), GWL_EXSTYLE, GetWindowLongPtrA(form.handle(), GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  const win32::Font font = win32::formFont();
  win32::Button first, second;
  first.create(form.handle(), {"&Back", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 75, 25, 1},
               font.get());
  second.create(form.handle(), {"&Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 80, 0, 75, 25, 2},
                font.get());
  SetActiveWindow(form.handle());
  first.focus();
  // Without the focus on the first button the Tab check below would prove nothing, so the test
  // stops here if it is elsewhere.
  ASSERT_EQ(GetFocus(), first.handle());
  // Posted and not sent: the pump looks for dialog keys in the messages it takes from the queue,
  // while a sent message would go directly to the button's window procedure.
  PostMessageA(first.handle(), WM_KEYDOWN, VK_TAB, 0);
  PostMessageA(form.handle(), WM_COMMAND, MAKEWPARAM(42, 0), 0);
  win32::processPendingMessages();
  EXPECT_EQ(GetFocus(), second.handle()) << "Tab went to the form's next control";
  // The whole list is compared, so the move of the focus must not have added a notification of its
  // own.
  EXPECT_EQ(form.commands, (std::vector<std::pair<int, int>>{{42, 0}}));
}

}  // namespace
}  // namespace hx::contract
