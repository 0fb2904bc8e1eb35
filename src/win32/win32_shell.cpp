/*
 * Hands files to the Windows shell, either to start them and return at once or to run them hidden
 * and wait up to a time limit. Empty parameters or folders are passed as null.
 */
#include "win32_shell.h"

#include "handles.h"
#include "windows_api.h"

namespace hx::win32 {

bool Win32Shell::open(const std::string& file, const std::string& parameters, const std::string& folder,
                      platform::ShowWindow show, std::uintptr_t owner) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteA(reinterpret_cast<HWND>(owner), "open", file.c_str(),
                    parameters.empty() ? nullptr : parameters.c_str(), folder.empty() ? nullptr : folder.c_str(),
                    show == platform::ShowWindow::Hidden ? SW_HIDE : SW_SHOWNORMAL));
  // ShellExecuteA returns a number, not a real handle: above 32 is success, while 2, for example,
  // means the file was not found.
  return result > 32;
}

platform::RunResult Win32Shell::runHiddenAndWait(const std::string& file, const std::string& parameters,
                                                 unsigned timeoutMs) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_HIDE;
  if (!ShellExecuteExA(&info)) return platform::RunResult::NotStarted;
  // No process handle: the shell handed the file to a program already running.
  if (!info.hProcess) return platform::RunResult::Ended;
  // SEE_MASK_NOCLOSEPROCESS leaves closing the process handle to us.
  const UniqueHandle process(info.hProcess);
  // A timeout only ends the waiting; the program goes on running.
  return WaitForSingleObject(process.get(), timeoutMs) == WAIT_OBJECT_0 ? platform::RunResult::Ended
                                                                       : platform::RunResult::TimedOut;
}

}  // namespace hx::win32
