// A machine on the fakes with one product being installed into C:\P: the
// catalogue filled, the log writer open, the trace collected.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fakes.h"
#include "install/install_context.h"
#include "setup/ide_catalogue.h"
#include "uninstall/uUninstall.h"
#include "util/text.h"

namespace hx::install {

class IdeFixture {
 public:
  IdeFixture() {
    state.SetupSettings.resize(1);
    auto& settings = state.SetupSettings[0];
    setup::FillCatalogue(settings.TargetIDEs);
    settings.ProductName = "My Lib";
    settings.ProductVersion = "1.0";
    settings.LibFolder = "Lib";
    settings.HelpFolder = "Help";
    settings.DemosFolder = "Demos";
    settings.RefHelpFileName = "MyRef";
    for (auto& ide : settings.TargetIDEs) ide.DesignTimePackageFileName = "MyLibD.bpl";
    // Assigned last, so that the context receives the filled catalogue and the package name given
    // to every row.
    context.Settings = settings;
    state.DestDir = "C:\\P";
    context.choices.destination = "C:\\P";
    fake.files.addFolder("C:\\P");
  }

  void openLog() {
    state.UninstallLog = std::make_unique<uninstlog::THXMakeUninstallLog>(fake.platform, "C:\\P", "My Lib", "1.0", false);
    // Whatever opening the log writes is left out of logEntries() by remembering the size at this
    // point. Call openLog() before reading entries.
    logStart = fake.files.contents(kLog).size();
  }
  // The entries written since openLog(), one per line, TAB shown as " | ".
  std::vector<std::string> logEntries() {
    std::vector<std::string> out;
    // Splitting at the line feed leaves a carriage return on each line, which is removed before
    // the tabs are replaced: "F", a tab and "C:\P\a" become "F | C:\P\a".
    for (auto& line : text::split(fake.files.contents(kLog).substr(logStart), '\n')) {
      if (line.empty()) continue;
      if (line.back() == '\r') line.pop_back();
      std::string shown;
      for (char c : line) shown += c == '\t' ? std::string(" | ") : std::string(1, c);
      out.push_back(shown);
    }
    return out;
  }

  // Closes the log and undoes it as the uninstaller's steps do.
  void undoLog() {
    state.UninstallLog.reset();
    uninstall::THXUninstall(fake.platform, kLog).RunSteps();
  }

  static constexpr const char* kLog = "C:\\P\\uninstall.log";

  fakes::FakePlatform fake;
  run::RunState state;
  std::vector<std::string> traces;
  InstallContext context{fake.platform, state, [this](const std::string& t) { traces.push_back(t); }, "C:\\Setup\\",
                         {}, {}};
  std::size_t logStart = 0;
};

}  // namespace hx::install
