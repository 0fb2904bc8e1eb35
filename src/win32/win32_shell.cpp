#include "win32_shell.h"

#include <vector>

#include "handles.h"
#include "windows_api.h"

namespace hx::win32 {
namespace {

class Win32StartedProgram : public platform::StartedProgram {
 public:
  explicit Win32StartedProgram(HANDLE process) : process_(process) {}
  std::optional<std::uint32_t> waitForExit(unsigned timeoutMs) override {
    if (WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    if (!GetExitCodeProcess(process_.get(), &code)) return std::nullopt;
    return static_cast<std::uint32_t>(code);
  }

 private:
  UniqueHandle process_;
};

}  // namespace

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

std::unique_ptr<platform::StartedProgram> Win32Shell::startProgram(const std::string& program,
                                                                   const std::string& parameters) {
  std::string line = "\"" + program + "\"";
  if (!parameters.empty()) line += " " + parameters;
  std::vector<char> writable(line.begin(), line.end());
  writable.push_back('\0');
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessA(program.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return nullptr;
  const UniqueHandle thread(info.hThread);
  return std::make_unique<Win32StartedProgram>(info.hProcess);
}

}  // namespace hx::win32
