/*
 * Prints what an uninstall log would lead to: the caption, the planned actions grouped by step,
 * and the text of the closing batch file. The plan and the batch text come from the uninstaller's
 * own code, and the report only writes them out.
 */
#include "log_report.h"

#include "platform/error.h"
#include "uninstall/batch_file.h"
#include "uninstall/uUninstall.h"
#include "uninstall/uninstaller.h"
#include "util/text.h"

namespace hx::setupkit {
// Line breaks and tabs inside a recorded text must not break the listing.
std::string VisibleText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // A text "a", tab, "b" is listed as a<TAB>b.
      case '\r': out += "<CR>"; break;
      case '\n': out += "<LF>"; break;
      case '\t': out += "<TAB>"; break;
      default: out += c;
    }
  }
  return out;
}

int ReportUninstallLog(platform::Platform& platform, const std::string& logFileName, std::ostream& out,
                       std::ostream& err) {
  try {
    uninstall::THXUninstall engine(platform, logFileName);
    const auto plan = engine.Plan();
    out << VisibleText(engine.ProductCaption()) << "\n";
    for (int step = 0; step < uninstall::kStepCount; ++step) {
      out << step + 1 << ". " << uninstall::kStepItems[step] << "\n";
      // The whole plan is scanned for each step, so actions keep their plan order within it, and a
      // step without actions still shows its heading.
      for (const auto& action : plan)
        if (action.step == step) out << "   " << VisibleText(action.text) << "\n";
    }
    const std::string& folder = engine.LogFolder();
    out << "then: write " << folder << "uninstall.bat, started when the user presses Finish:\n";
    for (const auto& line : text::splitLines(uninstall::BatchFileText(folder, engine.RemoveLogFolder(), {}, engine.LogFolderParents())))
      out << "   " << line << "\n";
  } catch (const Error& e) {
    err << e.message() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace hx::setupkit
