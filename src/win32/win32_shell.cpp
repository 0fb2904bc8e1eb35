#include "win32_shell.h"

#include "windows_api.h"

namespace hx::win32 {

bool Win32Shell::open(const std::string& file, const std::string& parameters, const std::string& folder,
                      platform::ShowWindow show, std::uintptr_t owner) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteA(reinterpret_cast<HWND>(owner), "open", file.c_str(),
                    parameters.empty() ? nullptr : parameters.c_str(), folder.empty() ? nullptr : folder.c_str(),
                    show == platform::ShowWindow::Hidden ? SW_HIDE : SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace hx::win32
