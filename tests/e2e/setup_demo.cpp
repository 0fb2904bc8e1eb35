// The whole story under Wine: a setup folder made by our own pack writer,
// installed through the wizard as a user would, removed again by the
// uninstaller that Add/Remove Programs names. Every window is saved as a PNG
// in the folder given as the argument; the machine's changes are printed.
#include <cstdio>
#include <functional>

#include "driver.h"
#include "setup_driver.h"
#include "setup_folder.h"

using namespace hx::e2e;

namespace {

std::string shots;
int shotNumber = 0;

void shot(const char* name, HWND window) {
  char file[64];
  std::snprintf(file, sizeof file, "%02d-%s.png", ++shotNumber, name);
  Sleep(400);  // let the window finish painting
  if (screenshot(window, shots + file)) std::printf("  screenshot %s\n", file);
}

std::function<void()> onFail;

int fail(const char* what) {
  std::printf("demo stopped: %s\n", what);
  if (onFail) onFail();
  return 1;
}

void printChanges(const char* heading, const std::vector<std::string>& changes) {
  std::printf("\n%s (%zu):\n", heading, changes.size());
  for (const auto& line : changes) std::printf("  %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  shots = argc > 1 ? argv[1] : ".";
  if (shots.back() != '\\') shots += '\\';
  hx::win32::Win32Platform p;
  prepareMachine(p);
  std::puts("A machine with Delphi 7, C++Builder 6, Delphi 2007 and RAD Studio 11, 12 and 13.");
  // 48 MB in the source pack keep the progress window up for a few seconds:
  // its screenshot waits for the painting, and a quick machine ended the
  // installation of 12 MB before that.
  const auto s = makeSetupFolder(p, {.name = "Demo", .largeFiles = 12});
  std::printf("Setup folder made by our pack writer: %s\n", s.folder.c_str());
  for (const auto& name : p.files.findFiles(s.folder + "*")) std::printf("  %s\n", name.c_str());
  const auto before = machineState(p);

  // Without a window manager Wine draws the captions itself only when told.
  p.registry.openKey(hx::platform::RootKey::CurrentUser, "Software\\Wine\\X11 Driver", true);
  p.registry.writeString(hx::platform::RootKey::CurrentUser, "Software\\Wine\\X11 Driver", "Decorated", "N");
  p.registry.writeString(hx::platform::RootKey::CurrentUser, "Software\\Wine\\X11 Driver", "Managed", "N");
  Process setup("\"" + s.setupExe + "\"", s.folder);
  onFail = [&] { setup.kill(); };
  HWND w = waitForWizardPage("Welcome", 60000);
  if (!w) return fail("no wizard");
  shot("screen", GetDesktopWindow());
  shot("welcome", w);
  pressButton(w, "&Next >");
  if (!waitForCaption(w, "Software license agreement")) return fail("no agreement page");
  shot("agreement", w);
  pressButton(w, "&Accept");
  if (!waitForCaption(w, "Destination folder")) return fail("no destination page");
  setVisibleEditText(w, s.destination);
  shot("destination", w);
  pressButton(w, "&Next >");
  HWND ask = waitForBoxWithText("The directory does not exists. Do you want Setup to create it for you?", 20000);
  if (!ask) return fail("no question about the folder");
  shot("create-folder", ask);
  pressButton(ask, "&Yes");
  if (!waitForCaption(w, "Development Enviroments")) return fail("no environments page");
  shot("environments", w);
  pressButton(w, "&Next >");
  HWND progress = waitForWindow("Setup progress", 30000);
  if (progress) {
    waitUntil([&] { return visibleButton(progress, "Cancel") && !windowText(GetDlgItem(progress, 101)).empty() &&
                           windowText(GetDlgItem(progress, 101)) != "0%"; }, 20000);
    shot("progress", progress);
  }
  if (!waitForCaption(w, "Setup complete", 300000)) return fail("the installation did not complete");
  shot("complete", w);
  setCheckBox(w, "Open the README file", false);
  setCheckBox(w, "Open the HISTORY file", false);
  pressButton(w, "&Finish");
  setup.wait(30000);
  const auto installed = machineState(p);
  printChanges("What setup changed", difference(before, installed));

  const auto uninstallString = p.registry.readString(hx::platform::RootKey::LocalMachine,
                                                     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib",
                                                     "UninstallString");
  if (!uninstallString) return fail("no Add/Remove Programs entry");
  std::printf("\nAdd/Remove Programs starts %s\n", uninstallString->c_str());
  Process uninstaller(*uninstallString, "C:\\");
  HWND confirm = waitForMessageBox("Confirm", 30000);
  if (!confirm) return fail("no confirmation from the uninstaller");
  shot("uninstall-confirm", confirm);
  pressButton(confirm, "&Yes");
  HWND form = nullptr;
  waitUntil([&] {
    form = FindWindowA("TForm1", nullptr);
    return form && hasButton(form, "&Finish") && IsWindowEnabled(GetDlgItem(form, 103));
  }, 60000);
  if (!form) return fail("no uninstaller window");
  shot("uninstaller", form);
  pressButton(form, "&Finish");
  uninstaller.wait(20000);
  waitUntil([&] { return !p.files.folderExists(s.destination); }, 60000);
  printChanges("Left after uninstalling, against the machine before setup", difference(before, machineState(p)));
  std::printf("\nScreenshots in %s\n", shots.c_str());
  return 0;
}
