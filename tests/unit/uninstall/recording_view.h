// The uninstaller's window for its logic's tests: every call it gets, in
// order, as text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "uninstall/uninstaller.h"
#include "uninstall_test_support.h"

namespace hx::uninstall::testing {

// Turns the calls the uninstaller makes on its view into lines of text in events, so that a test
// can compare a whole sequence at once. WindowHandle leaves no line and returns a fixed number.
// Window ties one machine, one view and one Uninstaller together.
class RecordingView : public UninstallerView {
 public:
  void SetProcessCaption(const std::string& caption) override { events.push_back("caption [" + caption + "]"); }
  void SetGauge(int percent) override {
    events.push_back("gauge " + std::to_string(percent));
    // Called after the line is added, so a hook finds its own gauge entry last in events.
    if (onGauge) onGauge();
  }
  void TickStep(int step) override { events.push_back("tick " + std::to_string(step)); }
  void EnableFinish(bool enabled) override { events.push_back(enabled ? "finish on" : "finish off"); }
  void EnableTimer(bool enabled) override { events.push_back(enabled ? "timer on" : "timer off"); }
  void ShowRunSize() override { events.push_back("size 420x170"); }
  void RequestClose() override { events.push_back("close"); }
  void EndApplication() override { events.push_back("end"); }
  std::uintptr_t WindowHandle() override { return 0x4711; }

  std::vector<std::string> events;
  std::function<void()> onGauge;
};

struct Window {
  explicit Window(cmdline::Display display = cmdline::Display::Interactive) : uninstaller(machine.platform(), view, display) {}
  // Machine and view stand before uninstaller because members are built in this order and its
  // constructor takes both.
  Machine machine;
  RecordingView view;
  Uninstaller uninstaller;
};

}  // namespace hx::uninstall::testing
