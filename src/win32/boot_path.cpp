/*
 * Translates between the file names a 32-bit program sees on 64-bit Windows and the real ones, and
 * lets such a program use the real ones for a while. In a 64-bit build both parts do nothing.
 */
#include "boot_path.h"

#include "kernel_function.h"
#include "util/text.h"
#include "windows_api.h"

namespace hx::win32 {
namespace {

std::string folder(UINT (WINAPI *get)(LPSTR, UINT)) {
  char buffer[MAX_PATH];
  const UINT n = get(buffer, sizeof buffer);
  // A result not below the buffer size is the size needed, not a length, so it counts as failure
  // like 0.
  if (n == 0 || n >= sizeof buffer) return {};
  return text::withTrailingBackslash(std::string(buffer, n));
}

// The rest of `path` after `folder`, when it lies below it.
bool below(const std::string& path, const std::string& folder, std::string& rest) {
  // An empty folder, from a failed query, would otherwise match every path.
  if (folder.empty() || path.size() <= folder.size()) return false;
  if (text::upperAscii(path.substr(0, folder.size())) != text::upperAscii(folder)) return false;
  rest = path.substr(folder.size());
  return true;
}

}  // namespace

std::string pathAtBoot(const std::string& path) {
  if constexpr (sizeof(void*) == 8) return path;
  BOOL wow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64) return path;
  const std::string system = folder(GetSystemDirectoryA);
  const std::string windows = folder(GetSystemWindowsDirectoryA);
  std::string rest;
  // C:\Windows\Sysnative\a.dll becomes C:\Windows\System32\a.dll, while the System32 name itself
  // becomes C:\Windows\SysWOW64\a.dll.
  if (below(path, windows + "Sysnative\\", rest)) return system + rest;
  if (below(path, system, rest)) {
    const std::string wow64Folder = folder(GetSystemWow64DirectoryA);
    if (!wow64Folder.empty()) return wow64Folder + rest;
  }
  return path;
}

NativeFileNames::NativeFileNames() {
  if constexpr (sizeof(void*) == 8) return;
  using DisableFn = BOOL(WINAPI*)(PVOID*);
  // Looked up at run time; if it is absent or fails, off_ stays false and the destructor reverts
  // nothing.
  if (const auto disable = kernelFunction<DisableFn>("Wow64DisableWow64FsRedirection"))
    off_ = disable(&previous_) != FALSE;
}

NativeFileNames::~NativeFileNames() {
  if (!off_) return;
  using RevertFn = BOOL(WINAPI*)(PVOID);
  // Redirection is a per-thread state, so the object must be destroyed on the thread that made it.
  if (const auto revert = kernelFunction<RevertFn>("Wow64RevertWow64FsRedirection")) revert(previous_);
}

}  // namespace hx::win32
