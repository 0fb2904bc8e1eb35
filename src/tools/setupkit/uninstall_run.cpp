#include "uninstall_run.h"

#include "log_report.h"
#include "platform/error.h"
#include "uninstall/uUninstall.h"
#include "uninstall/uninstaller.h"
#include "util/text.h"

namespace hx::setupkit {

int RunUninstall(platform::Platform& platform, const std::string& folder, std::ostream& out, std::ostream& err) {
  try {
    uninstall::THXUninstall engine(platform, folder + "uninstall.log");
    const auto plan = engine.Plan();
    out << VisibleText(engine.ProductCaption()) << "\n";
    int announced = -1;
    // Each step is announced with its actions as the engine begins it.
    engine.OnProgress = [&](int, uninstall::TUninstallStep step) {
      if (step <= announced) return;
      announced = step;
      out << step + 1 << ". " << uninstall::kStepItems[step] << "\n";
      for (const auto& action : plan)
        if (action.step == step) out << "   " << VisibleText(action.text) << "\n";
      out.flush();
    };
    engine.Run();
    engine.OnProgress = nullptr;
    // What could not be undone stays on record, with the uninstaller, for a
    // second run with the rights or the files it lacked.
    if (!engine.NotUndone().empty()) {
      for (const auto& action : engine.NotUndone()) err << "not undone: " << VisibleText(Describe(action)) << "\n";
      err << "The uninstaller and a log of these changes stay in " << folder << ".\n";
      return 1;
    }

    // What uninstall.bat does once the uninstaller has ended; nothing of
    // ours runs from this folder, so it can go at once.
    // The folder as the user named it: the engine keeps it upper-cased for
    // comparing, which is no way to print it.
    const std::string own = text::withTrailingBackslash(folder);
    for (const char* name : {"uninstall.exe", "uninstall.log", "uninstall.bat"}) {
      const std::string path = own + name;
      if (!platform.files.fileExists(path)) continue;
      out << "delete file " << path << (platform.files.deleteFile(path) ? "" : " (failed)") << "\n";
    }
    if (engine.RemoveLogFolder()) {
      const std::string bare = own.substr(0, own.size() - 1);
      out << "remove folder " << bare << (platform.files.removeFolder(bare) ? "" : " (not empty, kept)") << "\n";
      // The folders above it that setup made for it, when nothing else is there.
      std::string up = bare;
      for (int level = 0; level < engine.LogFolderParents(); ++level) {
        up = text::withoutTrailingBackslash(text::folderPart(up));
        if (up.size() <= 2 || !platform.files.folderExists(up)) break;
        out << "remove folder " << up << (platform.files.removeFolder(up) ? "" : " (not empty, kept)") << "\n";
      }
    }
  } catch (const Error& e) {
    err << e.message() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace hx::setupkit
