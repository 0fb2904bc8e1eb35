#include "win32_system.h"

#include <cstdio>

#include "handles.h"
#include "message_loop.h"
#include "win32_error.h"
#include "util/text.h"
#include "windows_api.h"

namespace hx::win32 {
namespace {

class MutexLock : public platform::InstanceLock {
 public:
  MutexLock(UniqueHandle h, bool existed) : h_(std::move(h)), existed_(existed) {}
  bool alreadyExisted() const override { return existed_; }

 private:
  UniqueHandle h_;
  bool existed_;
};

BOOL CALLBACK collectTitle(HWND wnd, LPARAM param) {
  char title[512];
  const int n = GetWindowTextA(wnd, title, sizeof title);
  if (n > 0) reinterpret_cast<std::vector<std::string>*>(param)->emplace_back(title, n);
  return TRUE;
}

}  // namespace

std::string Win32System::programFile() {
  char buffer[MAX_PATH * 2];
  const DWORD n = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  return std::string(buffer, n);
}

std::string Win32System::systemFolder() {
  char buffer[MAX_PATH];
  const UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
  return text::withTrailingBackslash(std::string(buffer, n));
}

std::optional<std::string> Win32System::nativeSystemFolder() {
  // A 64-bit program is not redirected: its own system folder is the one.
  if constexpr (sizeof(void*) == 8) return systemFolder();
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64)) throwError("");
  if (!wow64) return std::nullopt;
  // System32 would be redirected to the 32-bit folder; the alias is not, and
  // it leaves redirection on for everything else this program does.
  char buffer[MAX_PATH];
  const UINT n = GetSystemWindowsDirectoryA(buffer, sizeof buffer);
  if (n == 0 || n >= sizeof buffer) throwError("");
  return text::withTrailingBackslash(std::string(buffer, n)) + "Sysnative\\";
}

namespace {
// `unicode` in the code page, exactly; nothing when a character has no exact
// equivalent there: the "A" calls would give '?' in its place, and a best fit
// ("\u0142" as "l") another name, either leading to some other file. Exact
// only when the way back gives the same characters.
std::optional<std::string> inCodePageExactly(const std::wstring& unicode, UINT codePage) {
  if (unicode.empty()) return std::string();
  const auto wide = static_cast<int>(unicode.size());
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n = WideCharToMultiByte(codePage, flags, unicode.data(), wide, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::nullopt;
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, unicode.data(), wide, out.data(), n, nullptr, nullptr);
  const int back = MultiByteToWideChar(codePage, 0, out.data(), n, nullptr, 0);
  std::wstring again(static_cast<std::size_t>(back > 0 ? back : 0), L'\0');
  if (back > 0) MultiByteToWideChar(codePage, 0, out.data(), n, again.data(), back);
  if (again != unicode) return std::nullopt;
  return out;
}
}  // namespace

std::string Win32System::tempFolder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH) throwError("");
  const std::wstring wide(buffer, n);
  if (const auto ansi = inCodePageExactly(wide, GetACP())) return text::withTrailingBackslash(*ansi);
  // A profile named outside the code page (a Japanese user name on a German
  // Windows): its short name is plain ASCII where the volume keeps them.
  wchar_t shortName[MAX_PATH + 1];
  const DWORD s = GetShortPathNameW(wide.c_str(), shortName, MAX_PATH + 1);
  if (s > 0 && s <= MAX_PATH)
    if (const auto ansi = inCodePageExactly(std::wstring(shortName, s), GetACP()))
      return text::withTrailingBackslash(*ansi);
  throwError("The temporary folder cannot be named in this system's code page", ERROR_INVALID_NAME);
}

std::string Win32System::programFilesFolder() {
  char buffer[MAX_PATH];
  const HRESULT result = SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, buffer);
  if (FAILED(result)) throwError("", static_cast<DWORD>(result));
  return text::withTrailingBackslash(buffer);
}

std::string Win32System::commonFilesFolder() {
  char buffer[MAX_PATH];
  const HRESULT result = SHGetFolderPathA(nullptr, CSIDL_PROGRAM_FILES_COMMON, nullptr, SHGFP_TYPE_CURRENT, buffer);
  if (FAILED(result)) throwError("", static_cast<DWORD>(result));
  return text::withTrailingBackslash(buffer);
}

std::string Win32System::userDataFolder() {
  char buffer[MAX_PATH];
  const HRESULT result = SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer);
  if (FAILED(result)) throwError("", static_cast<DWORD>(result));
  return text::withTrailingBackslash(buffer);
}

std::string Win32System::localDateTimeText() {
  char date[128] = "", time[128] = "";
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, sizeof time);
  return std::string(date) + " " + time;
}

std::string Win32System::localDate() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char digits[16] = "";
  std::snprintf(digits, sizeof digits, "%04u%02u%02u", static_cast<unsigned>(now.wYear),
                static_cast<unsigned>(now.wMonth), static_cast<unsigned>(now.wDay));
  return digits;
}

void Win32System::processMessages() { processPendingMessages(); }

void Win32System::sleep(unsigned milliseconds) { Sleep(milliseconds); }

std::vector<std::string> Win32System::topLevelWindowTitles() {
  std::vector<std::string> titles;
  EnumWindows(collectTitle, reinterpret_cast<LPARAM>(&titles));
  return titles;
}

std::unique_ptr<platform::InstanceLock> Win32System::createInstanceLock(const std::string& name) {
  UniqueHandle h(CreateMutexA(nullptr, FALSE, name.c_str()));
  const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (!h) return nullptr;
  return std::make_unique<MutexLock>(std::move(h), existed);
}

std::optional<std::string> Win32System::ansiToOem(const std::string& text) {
  if (text.empty()) return std::string();
  const auto size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wide <= 0) return std::nullopt;
  std::wstring unicode(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, unicode.data(), wide);
  return inCodePageExactly(unicode, GetOEMCP());
}

int Win32System::ansiCodePage() { return static_cast<int>(GetACP()); }

}  // namespace hx::win32
