/*
 * Operates the windows of another process as a user would and reads back what they show. Windows
 * are looked up by class and caption, mostly inside waitUntil polls, and then driven with window
 * messages. The uninstaller runs build on this: they follow the process from its start to its exit
 * code and then wait until its files are gone from disk. Screen pixels can also be read, either as
 * colours for checks or, through the small CRC, zlib and chunk writers, as a PNG file.
 */
#include "setup_driver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>

#include "driver.h"

namespace hx::e2e {
namespace {

BOOL CALLBACK collect(HWND wnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
  return TRUE;
}

// EnumChildWindows also descends into children of children, so controls nested in panels are in
// the result.
std::vector<HWND> childWindows(HWND parent) {
  std::vector<HWND> all;
  EnumChildWindows(parent, collect, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::string className(HWND wnd) {
  char cls[128] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  return cls;
}

// First match in enumeration order, null if there is none. The class is compared without case
// because Windows treats class names that way.
HWND visibleChild(HWND parent, const char* cls) {
  for (HWND c : childWindows(parent))
    if (IsWindowVisible(c) && _stricmp(className(c).c_str(), cls) == 0) return c;
  return nullptr;
}

bool isPushButton(HWND wnd) {
  // The button type is a number in the low style bits, not a set of flags, so it is masked and
  // compared as a whole. A push button can switch to the default style with the focus, hence both
  // values count.
  const auto style = GetWindowLongPtrA(wnd, GWL_STYLE) & BS_TYPEMASK;
  return style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON;
}

}  // namespace

HWND waitForWizardPage(const std::string& caption, int timeoutMs) {
  HWND found = nullptr;
  waitUntil(
      [&] {
        found = FindWindowA("TWizardForm", caption.c_str());
        return found && IsWindowVisible(found);
      },
      timeoutMs);
  // After a timeout the last poll may have left a hidden window in found, so visibility is tested
  // again before the handle is given out.
  return found && IsWindowVisible(found) ? found : nullptr;
}

bool waitForCaption(HWND wizard, const std::string& caption, int timeoutMs) {
  return waitUntil([&] { return IsWindow(wizard) && windowText(wizard) == caption; }, timeoutMs);
}

// Buttons are compared by position, so the caller lists them in enumeration order. Check boxes and
// "Browse" are left out of the comparison. The size check has to stay an ASSERT: it returns before
// the loop could index past the shorter list.
void expectPage(HWND wizard, const std::string& caption, const std::vector<std::string>& texts,
                const std::vector<ButtonState>& buttons) {
  EXPECT_EQ(windowText(wizard), caption);
  std::vector<HWND> children = childWindows(wizard);
  for (const auto& text : texts) {
    bool shown = false;
    for (HWND c : children) shown = shown || (IsWindowVisible(c) && windowText(c) == text);
    EXPECT_TRUE(shown) << caption << ": not shown: " << text;
  }
  std::vector<ButtonState> visible;
  for (HWND c : children)
    if (IsWindowVisible(c) && _stricmp(className(c).c_str(), "Button") == 0 && isPushButton(c) &&
        windowText(c) != "Browse")
      visible.push_back({windowText(c), IsWindowEnabled(c) != FALSE});
  ASSERT_EQ(visible.size(), buttons.size()) << caption;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(visible[i].caption, buttons[i].caption) << caption;
    EXPECT_EQ(visible[i].enabled, buttons[i].enabled) << caption << ": " << buttons[i].caption;
  }
}

std::pair<int, int> wizardClientSize(HWND wizard) {
  RECT r;
  GetClientRect(wizard, &r);
  return {r.right, r.bottom};
}

bool visibleButton(HWND parent, const std::string& caption) {
  for (HWND c : childWindows(parent))
    if (IsWindowVisible(c) && _stricmp(className(c).c_str(), "Button") == 0 && windowText(c) == caption) return true;
  return false;
}

std::string visibleEditText(HWND wizard) {
  HWND edit = visibleChild(wizard, "Edit");
  return edit ? windowText(edit) : "";
}

void setVisibleEditText(HWND wizard, const std::string& text) {
  HWND edit = visibleChild(wizard, "Edit");
  // Sent as a message because SetWindowText cannot change a control's text in another process.
  if (edit) SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::vector<std::pair<std::string, bool>> checkListItems(HWND wizard) {
  HWND list = visibleChild(wizard, "ListBox");
  std::vector<std::pair<std::string, bool>> items;
  if (!list) return items;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t wide[512] = L"";
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(wide));
    char item[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, item, sizeof item, nullptr, nullptr);
    // A list box has no tick state of its own; item data of 1 is read as ticked, any other value
    // as unticked.
    items.emplace_back(item, SendMessageA(list, LB_GETITEMDATA, i, 0) == 1);
  }
  return items;
}

void clickCheckListBox(HWND wizard, int index) {
  HWND list = visibleChild(wizard, "ListBox");
  if (!list) return;
  RECT item{};
  SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  // The item rectangle is in client coordinates, as mouse messages expect. The click lands 6
  // pixels in from the left at mid height: an item from top 16 to bottom 32 is hit at y = 24.
  const LPARAM at = MAKELPARAM(item.left + 6, (item.top + item.bottom) / 2);
  SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(list, WM_LBUTTONUP, 0, at);
}

void setCheckBox(HWND wizard, const std::string& caption, bool checked) {
  for (HWND c : childWindows(wizard)) {
    if (_stricmp(className(c).c_str(), "Button") != 0 || windowText(c) != caption) continue;
    // BM_CLICK toggles the box and notifies its parent like a real click, so it is sent only when
    // the state differs; sent without that test it would undo a state that is already right.
    if ((SendMessageA(c, BM_GETCHECK, 0, 0) == BST_CHECKED) != checked) SendMessageA(c, BM_CLICK, 0, 0);
  }
}

namespace {

struct BoxSearch {
  std::string text;
  HWND found = nullptr;
};

// "#32770" is the system's dialog class, which message boxes use. The text must equal that of a
// Static control completely. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK findBox(HWND wnd, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  if (!IsWindowVisible(wnd) || className(wnd) != "#32770") return TRUE;
  for (HWND c : childWindows(wnd))
    if (className(c) == "Static" && windowText(c) == search->text) {
      search->found = wnd;
      return FALSE;
    }
  return TRUE;
}

}  // namespace

HWND waitForBoxWithText(const std::string& text, int timeoutMs) {
  BoxSearch search{text};
  waitUntil(
      [&] {
        EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  return search.found;
}

// Unlike visibleButton, this also counts hidden buttons.
bool hasButton(HWND parent, const std::string& caption) {
  for (HWND c : childWindows(parent))
    if (_stricmp(className(c).c_str(), "Button") == 0 && windowText(c) == caption) return true;
  return false;
}

namespace {
// The program a command line starts, quoted or not.
std::string programOf(const std::string& command) {
  if (!command.empty() && command[0] == '"') return command.substr(1, command.find('"', 1) - 1);
  return command.substr(0, command.find(' '));
}

// The batch file has deleted the uninstaller that was started: the next
// installation of the product may come.
bool uninstallerGone(const std::string& command) {
  const std::string program = programOf(command);
  // The kept uninstaller's folder goes with it, a moment after.
  const std::string folder = program.substr(0, program.rfind('\\'));
  const std::string kept = keptUninstallerFolder("");
  // The folder is awaited only if it begins with the kept uninstallers' path; for a program
  // elsewhere only the file itself must vanish. Case is ignored, as in Windows paths.
  const bool keptFolder = _strnicmp(folder.c_str(), kept.c_str(), kept.size()) == 0;
  return waitUntil(
      [&] {
        return GetFileAttributesA(program.c_str()) == INVALID_FILE_ATTRIBUTES &&
               (!keptFolder || GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES);
      },
      40000);
}
}  // namespace

void runUninstaller(const std::string& uninstallString) {
  Process uninstaller(uninstallString, "C:\\");
  ASSERT_TRUE(uninstaller.started());
  HWND confirm = waitForMessageBox("Confirm", 30000);
  ASSERT_NE(confirm, nullptr) << "no confirmation from the uninstaller";
  ASSERT_TRUE(pressButton(confirm, "&Yes"));
  HWND form = nullptr;
  // This uninstaller's form once shown, not any window of its class.
  ASSERT_TRUE(waitUntil(
      [&] {
        // Looked up afresh in each poll, so a form that has closed meanwhile is not kept. An
        // enabled Finish button is the sign that the work is done.
        form = nullptr;
        for (HWND w : visibleTopLevelWindows(uninstaller.id()))
          if (className(w) == "TForm1") form = w;
        if (!form) return false;
        for (HWND c : childWindows(form))
          if (windowText(c) == "&Finish" && IsWindowEnabled(c)) return true;
        return false;
      },
      60000))
      << "the uninstaller never finished";
  ASSERT_TRUE(pressButton(form, "&Finish"));
  EXPECT_EQ(uninstaller.wait(20000), 0);
  EXPECT_TRUE(uninstallerGone(uninstallString)) << "uninstaller left behind: " << uninstallString;
}

// Reports each failure through EXPECT and goes on, so one run shows all that went wrong; the
// returned bool lets the caller stop. Success needs exit code 0, no window seen, and both the
// destination and the uninstaller gone.
bool runQuietUninstaller(const std::string& command, const std::string& destination) {
  Process uninstaller(command, "C:\\");
  EXPECT_TRUE(uninstaller.started()) << command;
  if (!uninstaller.started()) return false;
  const auto run = watchUntilEnd(uninstaller, 60000);
  if (run.exitCode == -1) uninstaller.kill();
  EXPECT_EQ(run.exitCode, 0) << command;
  EXPECT_EQ(run.windowsSeen, std::vector<std::string>{});
  const bool gone = waitUntil([&] { return GetFileAttributesA(destination.c_str()) == INVALID_FILE_ATTRIBUTES; }, 40000);
  EXPECT_TRUE(gone) << "folder left behind: " << destination;
  const bool programGone = uninstallerGone(command);
  EXPECT_TRUE(programGone) << "uninstaller left behind: " << command;
  return run.exitCode == 0 && run.windowsSeen.empty() && gone && programGone;
}

std::vector<std::string> taskBarCaptions(DWORD processId) {
  std::vector<std::string> captions;
  for (HWND window : visibleTopLevelWindows(processId)) {
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE));
    // The shell's rule for a task bar button: WS_EX_APPWINDOW forces one, otherwise the window
    // must have no owner and not be a tool window.
    const bool button =
        (exStyle & WS_EX_APPWINDOW) || (!GetWindow(window, GW_OWNER) && !(exStyle & WS_EX_TOOLWINDOW));
    if (button) captions.push_back(windowText(window));
  }
  return captions;
}

// Samples one pixel in the top and one in the bottom client row, in that order, in the last column
// but one. A client area of 400 x 300 is read at (398, 0) and (398, 299); one under 2 pixels
// either way gives an empty list.
std::vector<COLORREF> clientRowColours(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  if (r.right < 2 || r.bottom < 2) return {};
  // Read from the screen, as a person sees it: a DC of another process's
  // window reads nothing under Wine (every pixel black).
  POINT top{r.right - 2, 0}, bottom{r.right - 2, r.bottom - 1};
  ClientToScreen(window, &top);
  ClientToScreen(window, &bottom);
  HDC screen = GetDC(nullptr);
  std::vector<COLORREF> rows = {GetPixel(screen, top.x, top.y), GetPixel(screen, bottom.x, bottom.y)};
  ReleaseDC(nullptr, screen);
  return rows;
}

namespace {

std::uint32_t crc32(const std::string& bytes, std::uint32_t crc = 0) {
  crc = ~crc;
  for (unsigned char b : bytes) {
    crc ^= b;
    // 0u - (crc & 1u) is all ones for a set low bit and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string be32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The length counts the data alone, while the checksum covers type and data.
std::string chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<std::uint32_t>(data.size())) + type + data + be32(crc32(type + data));
}

// zlib without compression: stored blocks of up to 65535 bytes.
std::string zlibStored(const std::string& raw) {
  std::string out = "\x78\x01";
  // Adler-32 of the uncompressed bytes: a single 'a' (97) gives a = 98 and b = 98.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  std::size_t at = 0;
  // The body runs at least once, so empty input still gets the final block that a stream must
  // have.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    // Length and its complement go low byte first. Of 100000 bytes the second block holds 34465
    // (0x86A1), written A1 86 5E 79. The closing checksum is high byte first instead.
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out.append(raw, at, n);
    at += n;
  } while (at < raw.size());
  return out + be32((b << 16) | a);
}

}  // namespace

std::vector<COLORREF> screenPixels(const RECT& area) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return {};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A negative height makes the rows run top down, so the pixel at x, y has index y * w + x;
  // screenshot relies on this.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<COLORREF> pixels;
  if (bitmap) {
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    // GDI may batch its drawing; the flush completes the copy before the bits are read directly.
    GdiFlush();
    pixels.reserve(static_cast<std::size_t>(w) * h);
    const auto* px = static_cast<const std::uint8_t*>(bits);
    // Each pixel lies in memory as blue, green, red and an unused byte. At 32 bits the rows need
    // no padding, so one running index covers the picture.
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i)
      pixels.push_back(RGB(px[i * 4 + 2], px[i * 4 + 1], px[i * 4]));
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bitmap);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return pixels;
}

bool screenshot(HWND window, const std::string& pngPath) {
  RECT r;
  if (!GetWindowRect(window, &r)) return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  const std::vector<COLORREF> pixels = screenPixels(r);
  if (pixels.empty()) return false;
  std::string raw;
  raw.reserve(static_cast<std::size_t>((w * 3 + 1) * h));
  for (int y = 0; y < h; ++y) {
    // Each PNG row starts with a filter byte, 0 for unfiltered; a 2 x 2 picture thus takes 2 * (1
    // + 6) = 14 bytes.
    raw += '\0';
    for (int x = 0; x < w; ++x) {
      const COLORREF c = pixels[static_cast<std::size_t>(y) * w + x];
      raw += static_cast<char>(GetRValue(c));
      raw += static_cast<char>(GetGValue(c));
      raw += static_cast<char>(GetBValue(c));
    }
  }
  // After width and height come 8 bits per channel, colour type 2 (RGB) and three zeros. The
  // explicit length 5 keeps those zeros, at which the string would otherwise end.
  const std::string header = be32(static_cast<std::uint32_t>(w)) + be32(static_cast<std::uint32_t>(h)) +
                             std::string("\x08\x02\x00\x00\x00", 5);
  // Binary mode is needed, since text mode would turn each \n byte into \r\n and spoil the file. A
  // failed open or write shows in the stream state returned below.
  std::ofstream out(pngPath, std::ios::binary);
  out << "\x89PNG\r\n\x1a\n" << chunk("IHDR", header) << chunk("IDAT", zlibStored(raw)) << chunk("IEND", "");
  return static_cast<bool>(out);
}

}  // namespace hx::e2e
