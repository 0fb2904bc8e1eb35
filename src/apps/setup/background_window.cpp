/*
 * Keeps the gradient as a bitmap and puts each frame together in memory from it, the logo and the
 * title. SetTitle and LoadLogo store what they are given and invalidate the window, so the drawing
 * waits for WM_PAINT. Create must come first, as it makes the window they work on and starts the
 * timer; the first tick that a message loop dispatches then runs the stored callback, once.
 * Destroying the window posts the quit message.
 */
#include "background_window.h"

#include "platform/error.h"
#include "win32_error.h"

namespace hx::apps {
namespace {

constexpr UINT_PTR kTimer1 = 1;
constexpr int kTitleLeft = 300, kTitleTop = 40, kLogoLeft = 10, kLogoTop = 10;

}  // namespace

BackgroundWindow::BackgroundWindow() {
  // Read as a COLORREF, whose low byte is red, 0xFF0000 is pure blue; the gradient runs from it to
  // black.
  BackGradient_.SetBeginColor(0xFF0000);
  BackGradient_.SetEndColor(0);
  BackGradient_.SetGradientStyle(wizard::TGradientStyle::gsVertical);
}

void BackgroundWindow::Create(std::function<void()> showWizard, HWND application) {
  showWizard_ = std::move(showWizard);
  // Owned, it has no task bar button of its own: the application's is setup's.
  create("TfrmBack", "frmBack", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, application, 0);
  startTimer(kTimer1, 100);
}

void BackgroundWindow::Show() {
  // The restored size is the work area too: where no window manager
  // maximises, the window still fills the screen.
  RECT work;
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0))
    SetWindowPos(handle(), nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(handle(), SW_SHOWMAXIMIZED);
  UpdateWindow(handle());
}

void BackgroundWindow::SetTitle(const std::string& title) {
  title_ = title;
  SetWindowTextA(handle(), title.c_str());
  InvalidateRect(handle(), nullptr, FALSE);
}

void BackgroundWindow::LoadLogo(const std::string& path) {
  HANDLE picture = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  if (!picture) {
    // LoadImageA returns null both for a missing file and for one that is no bitmap, so the
    // attributes tell the two apart; a folder counts as missing.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
      throw Error("Cannot open file \"" + path + "\". " + win32::systemMessage(ERROR_FILE_NOT_FOUND));
    throw Error("Bitmap image is not valid: " + path);
  }
  // Reached only with a loaded picture, so a failed load leaves the previous logo in place.
  logo_.reset(static_cast<HBITMAP>(picture));
  InvalidateRect(handle(), nullptr, FALSE);
}

void BackgroundWindow::Timer1Timer() {
  if (!showWizard_) return;
  // Stopped before the call, because the callback may run a message loop of its own while the
  // wizard is open, and further ticks would arrive in it.
  stopTimer(kTimer1);
  auto show = std::move(showWizard_);
  show();
}

void BackgroundWindow::paintGradient(int width, int height) {
  gradientPicture_.resize(width, height);
  for (const auto& band : wizard::GradientBands(height, BackGradient_.BeginColor(), BackGradient_.EndColor(),
                                                BackGradient_.Steps())) {
    if (band.to <= band.from) continue;
    // FillRect leaves out the right and bottom edges: a band from 0 to 4 fills rows 0 to 3.
    RECT r{0, band.from, width, band.to};
    const win32::Brush brush(CreateSolidBrush(band.color));
    FillRect(gradientPicture_.dc(), &r, brush.get());
  }
  BackGradient_.Painted(width, height);
}

void BackgroundWindow::paint(HDC dc) {
  RECT client;
  GetClientRect(handle(), &client);
  const int width = client.right, height = client.bottom;
  if (BackGradient_.NeedsRedraw(width, height)) paintGradient(width, height);

  // The frame is put together off screen and copied once: nothing flickers.
  win32::MemoryBitmap frame;
  frame.resize(width, height);
  BitBlt(frame.dc(), 0, 0, width, height, gradientPicture_.dc(), 0, 0, SRCCOPY);
  if (logo_) {
    BITMAP info{};
    GetObjectA(logo_.get(), sizeof info, &info);
    const win32::MemoryDC logoDc(CreateCompatibleDC(dc));
    const win32::Selection logo(logoDc.get(), logo_.get());
    BitBlt(frame.dc(), kLogoLeft, kLogoTop, info.bmWidth, info.bmHeight, logoDc.get(), 0, 0, SRCCOPY);
  }
  if (!title_.empty()) {
    const win32::Selection font(frame.dc(), titleFont_.get());
    SetBkMode(frame.dc(), TRANSPARENT);
    SetTextColor(frame.dc(), RGB(255, 255, 255));
    TextOutA(frame.dc(), win32::scaled(kTitleLeft), win32::scaled(kTitleTop), title_.c_str(),
             static_cast<int>(title_.size()));
  }
  BitBlt(dc, 0, 0, width, height, frame.dc(), 0, 0, SRCCOPY);
}

LRESULT BackgroundWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER:
      if (wParam == kTimer1) Timer1Timer();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased: paint covers the whole client area, and erasing it first
      // would flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle(), &ps);
      paint(dc);
      EndPaint(handle(), &ps);
      return 0;
    }
    case WM_SIZE:
      // The gradient spreads over the full height, so a new size needs everything painted again,
      // not just the uncovered strip.
      InvalidateRect(handle(), nullptr, FALSE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return defaultHandling(msg, wParam, lParam);
}

}  // namespace hx::apps
