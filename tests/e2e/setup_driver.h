// Reading and working setup's windows from outside, as a person would: page
// captions, the visible texts and buttons, the boxes it asks with, pixels
// and screenshots.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "windows_api.h"

namespace hx::e2e {

// The wizard once its caption reads `caption`.
HWND waitForWizardPage(const std::string& caption, int timeoutMs);
bool waitForCaption(HWND wizard, const std::string& caption, int timeoutMs = 20000);

struct ButtonState {
  std::string caption;
  bool enabled;
};
// Checks the caption, that every text is shown by a visible control, and the
// visible buttons' captions and states.
void expectPage(HWND wizard, const std::string& caption, const std::vector<std::string>& texts,
                const std::vector<ButtonState>& buttons);
std::pair<int, int> wizardClientSize(HWND wizard);
bool visibleButton(HWND parent, const std::string& caption);
std::string visibleEditText(HWND wizard);
void setVisibleEditText(HWND wizard, const std::string& text);
// The visible check list's items and checks.
std::vector<std::pair<std::string, bool>> checkListItems(HWND wizard);
// Ticks or unticks item `index` of the visible check list with a mouse click
// on its box.
void clickCheckListBox(HWND wizard, int index);
void setCheckBox(HWND wizard, const std::string& caption, bool checked);

// A visible dialog box ("#32770") showing exactly `text`.
HWND waitForBoxWithText(const std::string& text, int timeoutMs);
bool hasButton(HWND parent, const std::string& caption);

// Starts the uninstaller by its command line, confirms, waits for the run, presses Finish.
void runUninstaller(const std::string& uninstallString);

// A QuietUninstallString run as a deployment tool runs it, from another
// folder: it must end with 0 showing no window, and its batch file must then
// take `destination`. True when all of that held.
bool runQuietUninstaller(const std::string& command, const std::string& destination);

// The captions of the process's windows that have a task bar button: the
// visible top-level windows that no other window owns (or that ask for a
// button) and that are no tool windows.
std::vector<std::string> taskBarCaptions(DWORD processId);

// The colours of the top and bottom rows of the window's client area, at its
// right edge.
std::vector<COLORREF> clientRowColours(HWND window);

// A rectangle of the screen (screen coordinates) as a person sees it, row by
// row. Only the screen tells: a DC of another process's window reads black
// under Wine, and so does an X screenshot that reads each window apart.
std::vector<COLORREF> screenPixels(const RECT& area);

// The window as it appears on the screen, as a PNG file.
bool screenshot(HWND window, const std::string& pngPath);

}  // namespace hx::e2e
