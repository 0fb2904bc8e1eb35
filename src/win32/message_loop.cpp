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
  int code = 0;
  pump(Wait::No, nullptr, false, code);
}

}  // namespace hx::win32
