// The demo: lays out a sample installation on this (Wine) machine, runs
// uninstall.exe through its windows as a user would, and prints what it
// removed and restored.
#include <cstdio>

#include "build_settings.h"
#include "driver.h"
#include "sample_installation.h"
#include "uninstall/uninstaller.h"

using namespace hx::e2e;

// Returns 1 as soon as an expected window does not appear, and 0 once the comparison is printed.
// It does not judge the differences itself.
int main() {
  hx::win32::Win32Platform p;
  const auto s = prepareSampleInstallation(p, "Demo", ownFolder() + "uninstall.exe");
  const auto before = describeState(p, s);
  std::printf("Sample installation laid out in %s\n", s.installDir.c_str());
  // Read now, because the folder that holds the log is expected to disappear.
  std::printf("--- uninstall.log ---\n%s---------------------\n", p.files.readAll(s.installDir + "uninstall.log").c_str());

  Process program("\"" + s.installDir + "uninstall.exe\"", "C:\\");
  HWND confirm = waitForMessageBox("Confirm", 20000);
  if (!confirm) return std::puts("no confirmation box"), 1;
  std::printf("Confirmation box: %s\n  -> Yes\n", messageBoxText(confirm).c_str());
  pressButton(confirm, "&Yes");
  HWND form = waitForWindow(hx::uninstall::WindowCaption(hx::build::kVendorUrl), 10000);
  if (!form) return std::puts("no uninstaller window"), 1;
  // An enabled Finish button marks the end of the run. The controls are listed anew in each poll,
  // and f points into that poll's list.
  waitUntil([&] {
    auto c = listControls(form);
    auto* f = findControl(c, "&Finish");
    return f && f->enabled;
  }, 30000);
  std::printf("Window \"%s\" after the run:\n", windowText(form).c_str());
  for (const auto& c : listControls(form)) {
    std::printf("  %-10s \"%s\"%s\n", c.windowClass.c_str(), c.text.c_str(), c.enabled ? "" : " (disabled)");
    for (const auto& [item, ticked] : c.items) std::printf("    [%c] %s\n", ticked ? 'x' : ' ', item.c_str());
  }
  std::puts("  -> Finish");
  pressButton(form, "&Finish");
  program.wait(10000);
  std::puts("Waiting for uninstall.bat to remove the uninstaller and the folder...");
  // The folder outlives the program, since a batch file removes it afterwards.
  waitUntil([&] { return !p.files.folderExists(s.installDir); }, 40000);
  const auto after = describeState(p, s);
  std::puts("\nBefore -> after:");
  // Lines are paired by position, up to the shorter list.
  for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
    if (before[i] == after[i])
      std::printf("  %s   (unchanged)\n", before[i].c_str());
    else
      std::printf("  %s\n    -> %s\n", before[i].c_str(), after[i].c_str());
  }
  return 0;
}
