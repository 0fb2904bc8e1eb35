#include "win32_processes.h"

#include <memory>

#include "handles.h"
#include "windows_api.h"

namespace hx::win32 {
namespace {

using StartSessionFn = DWORD(WINAPI*)(DWORD*, DWORD, WCHAR*);
using RegisterResourcesFn = DWORD(WINAPI*)(DWORD, UINT, LPCWSTR*, UINT, RM_UNIQUE_PROCESS*, UINT, LPCWSTR*);
using GetListFn = DWORD(WINAPI*)(DWORD, UINT*, UINT*, RM_PROCESS_INFO*, LPDWORD);
using EndSessionFn = DWORD(WINAPI*)(DWORD);

std::wstring wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  if (length > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
  return out;
}

std::string ansi(const WCHAR* text) {
  const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, -1, out.data(), length, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(length - 1));
  return out;
}

std::string imagePath(DWORD processId) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return {};
  char path[MAX_PATH * 2] = "";
  DWORD length = sizeof path;
  if (!QueryFullProcessImageNameA(process.get(), 0, path, &length)) return {};
  return std::string(path, length);
}

std::string namePart(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The Restart Manager's session, ended with the object.
class RestartManager {
 public:
  RestartManager() {
    // Programs restrict the DLL search to the system folder, but the full
    // path says so here too, whatever the caller did.
    char folder[MAX_PATH] = "";
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    library_.reset(LoadLibraryExA((std::string(folder, length) + "\\rstrtmgr.dll").c_str(), nullptr,
                                  LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!library_) return;
    const auto start = function<StartSessionFn>("RmStartSession");
    register_ = function<RegisterResourcesFn>("RmRegisterResources");
    getList_ = function<GetListFn>("RmGetList");
    end_ = function<EndSessionFn>("RmEndSession");
    if (!start || !register_ || !getList_ || !end_) return;
    WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
    open_ = start(&session_, 0, key) == ERROR_SUCCESS;
  }
  ~RestartManager() {
    if (open_) end_(session_);
  }
  RestartManager(const RestartManager&) = delete;
  RestartManager& operator=(const RestartManager&) = delete;

  std::vector<platform::ProcessInfo> holders(const std::vector<std::string>& files) {
    if (!open_ || files.empty()) return {};
    std::vector<std::wstring> names;
    for (const auto& file : files) names.push_back(wide(file));
    std::vector<LPCWSTR> pointers;
    for (const auto& name : names) pointers.push_back(name.c_str());
    if (register_(session_, static_cast<UINT>(pointers.size()), pointers.data(), 0, nullptr, 0, nullptr) !=
        ERROR_SUCCESS)
      return {};
    std::vector<RM_PROCESS_INFO> list(8);
    // The list may grow between the calls: ask again with the size it needs.
    for (int attempt = 0; attempt < 4; ++attempt) {
      UINT needed = 0;
      UINT count = static_cast<UINT>(list.size());
      DWORD reasons = 0;
      const DWORD rc = getList_(session_, &needed, &count, list.data(), &reasons);
      if (rc == ERROR_MORE_DATA) {
        list.resize(needed + 4);
        continue;
      }
      if (rc != ERROR_SUCCESS) return {};
      std::vector<platform::ProcessInfo> found;
      for (UINT i = 0; i < count; ++i) {
        platform::ProcessInfo info;
        info.id = list[i].Process.dwProcessId;
        info.path = imagePath(info.id);
        info.executable = namePart(info.path);
        info.name = ansi(list[i].strAppName);
        if (info.executable.empty()) info.executable = info.name;
        found.push_back(std::move(info));
      }
      return found;
    }
    return {};
  }

 private:
  template <typename Fn>
  Fn function(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library_.get(), name)));
  }

  Library library_;
  RegisterResourcesFn register_ = nullptr;
  GetListFn getList_ = nullptr;
  EndSessionFn end_ = nullptr;
  DWORD session_ = 0;
  bool open_ = false;
};

}  // namespace

std::vector<platform::ProcessInfo> Win32Processes::running() {
  std::vector<platform::ProcessInfo> found;
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return found;
  const DWORD self = GetCurrentProcessId();
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == self || entry.th32ProcessID == 0) continue;
    platform::ProcessInfo info;
    info.id = entry.th32ProcessID;
    info.executable = entry.szExeFile;
    info.path = imagePath(entry.th32ProcessID);
    found.push_back(std::move(info));
  }
  return found;
}

bool Win32Processes::isHeld(const std::string& file) {
  // Every sharing granted, so that only a holder that refuses writers (or a
  // loaded image, which Windows never lets anyone write) stands in the way;
  // the file is opened as it is and closed at once, unchanged.
  UniqueHandle handle(CreateFileA(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle) return false;
  const DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_USER_MAPPED_FILE;
}

std::vector<platform::ProcessInfo> Win32Processes::restartManagerHolders(const std::vector<std::string>& files) {
  RestartManager manager;
  return manager.holders(files);
}

std::vector<std::string> Win32Processes::loadedFiles(unsigned long processId) {
  std::vector<std::string> files;
  // A 32-bit program is told nothing of a 64-bit process: the Restart
  // Manager names those.
  UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, processId));
  if (!snapshot) return files;
  MODULEENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Module32First(snapshot.get(), &entry); more; more = Module32Next(snapshot.get(), &entry))
    files.push_back(entry.szExePath);
  return files;
}

}  // namespace hx::win32
