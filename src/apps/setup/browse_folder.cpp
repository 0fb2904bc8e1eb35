/*
 * Shows the shell's modal folder dialog, with a callback that places it, selects the starting
 * folder and enables or disables OK. The caller's string serves both ways: its address travels to
 * the callback as the start folder, and it is overwritten only after a choice that has a file
 * system path, so cancelling leaves it unchanged.
 */
#include "browse_folder.h"

#include "handles.h"

namespace hx::apps {
namespace {

int CALLBACK browseCallback(HWND dialog, UINT msg, LPARAM lParam, LPARAM data) {
  switch (msg) {
    case BFFM_INITIALIZED: {
      // Horizontally centred on the foreground window (the wizard), its top
      // a quarter of that window's height below the window's top.
      HWND over = GetForegroundWindow();
      RECT o, d;
      if (over && over != dialog && GetWindowRect(over, &o) && GetWindowRect(dialog, &d)) {
        // For a window from 100 to 900 and a dialog 300 wide, x is 100 + (800 - 300) / 2 = 350.
        const int x = o.left + ((o.right - o.left) - (d.right - d.left)) / 2;
        const int y = o.top + (o.bottom - o.top) / 4;
        SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      const auto* directory = reinterpret_cast<const std::string*>(data);
      const DWORD attributes = GetFileAttributesA(directory->c_str());
      if (!directory->empty() && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(directory->c_str()));
      break;
    }
    case BFFM_SELCHANGED: {
      char path[MAX_PATH] = "";
      // Virtual shell folders have no file system path, so OK is disabled while one is selected.
      const BOOL hasPath = lParam && SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path);
      SendMessageA(dialog, BFFM_ENABLEOK, 0, hasPath && path[0] ? TRUE : FALSE);
      break;
    }
  }
  return 0;
}

}  // namespace

bool browseForFolder(HWND owner, std::string& directory) {
  const HRESULT com = CoInitialize(nullptr);
  char display[MAX_PATH] = "";
  BROWSEINFOA info{};
  info.hwndOwner = owner;
  info.pidlRoot = nullptr;  // the desktop
  info.pszDisplayName = display;
  info.lpszTitle = nullptr;
  info.ulFlags = 0;
  info.lpfn = browseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&directory);
  const win32::ScopedHandle<win32::TaskMemoryTraits<PIDLIST_ABSOLUTE>> chosen(SHBrowseForFolderA(&info));
  bool confirmed = false;
  if (chosen) {
    char path[MAX_PATH] = "";
    if (SHGetPathFromIDListA(chosen.get(), path) && path[0]) {
      directory = path;
      confirmed = true;
    }
  }
  // CoInitialize also succeeds, with S_FALSE, when the thread had COM already, and that call needs
  // its counterpart too; a failed one must not get it.
  if (SUCCEEDED(com)) CoUninitialize();
  return confirmed;
}

}  // namespace hx::apps
