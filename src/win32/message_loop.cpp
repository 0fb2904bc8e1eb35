#include "message_loop.h"

#include "windows_api.h"

namespace hx::win32 {
namespace {

enum class Wait { ForMessages, No };

// Returns true when WM_QUIT arrived; `quitCode` is then its code. An inner
// loop posts the quit again so that the main loop ends too.
bool pump(Wait wait, const bool* done, bool outermost, int& quitCode) {
  MSG msg;
  while (!(done && *done)) {
    if (wait == Wait::ForMessages) {
      if (GetMessageA(&msg, nullptr, 0, 0) <= 0) msg.message = WM_QUIT;
    } else if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      return false;
    }
    if (msg.message == WM_QUIT) {
      quitCode = static_cast<int>(msg.wParam);
      if (!outermost) PostQuitMessage(quitCode);
      return true;
    }
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && IsDialogMessageA(root, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return false;
}

}  // namespace

int runMessageLoop() {
  int code = 0;
  pump(Wait::ForMessages, nullptr, true, code);
  return code;
}

bool runModalLoop(const bool& done) {
  int code = 0;
  return !pump(Wait::ForMessages, &done, false, code);
}

void processPendingMessages() {
  // A look at the queue is a call to the window server (under Wine about
  // 40 µs, more than writing a small file); asked before every record and
  // every file of a pack, it cost an installation of 100,000 files seconds.
  // Within a few milliseconds of the last look nothing a user would notice
  // waits: a click is handled at the next look after them.
  constexpr ULONGLONG kLookInterval = 5;
  thread_local ULONGLONG lastLook = 0;
  const ULONGLONG now = GetTickCount64();
  if (lastLook != 0 && now - lastLook < kLookInterval) return;
  lastLook = now;
  int code = 0;
  pump(Wait::No, nullptr, false, code);
}

}  // namespace hx::win32
