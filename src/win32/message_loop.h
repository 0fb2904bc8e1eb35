// The one message pump of both programs: the main loop, a modal window's
// loop and the pauses of long work all route messages the same way (dialog
// keys to the window they belong to), and only the main loop consumes the
// request to quit.
#pragma once

namespace hx::win32 {

// Runs the thread's messages until WM_QUIT; returns its exit code.
int runMessageLoop();
// Runs messages until `done` or WM_QUIT (which is posted again for the outer
// loop); false after WM_QUIT.
bool runModalLoop(const bool& done);
// Runs the messages waiting now, without waiting for more; a WM_QUIT among
// them is posted again for the outer loop.
void processPendingMessages();

}  // namespace hx::win32
