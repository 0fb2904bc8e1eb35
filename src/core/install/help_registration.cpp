#include "install/help_registration.h"

#include "install/product_folder.h"
#include "install/recorded_changes.h"
#include "platform/error.h"
#include "util/fatal_error.h"
#include "util/file_contains_text.h"
#include "util/text.h"

namespace hx::install {
namespace {

constexpr int kLastWinHelpRow = 6;  // Delphi 7; Delphi 2005 and later use Help 2

std::string withExtension(const std::string& name, const std::string& extension) {
  const auto dot = name.find_last_of('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

void installWinHelp(InstallContext& context, const setup::TSetupSettings& product, int row) {
  const auto& ide = context.runSettings().TargetIDEs.at(row);
  const std::string& rootDir = context.state.IDEs.at(row).RootDir;
  if (rootDir.empty()) return;
  auto& files = context.platform.files;
  const std::string destDir = text::withoutTrailingBackslash(context.state.DestDir);
  for (const char* extension : {".hlp", ".cnt"}) {
    const std::string name = product.RefHelpFileName + extension;
    const std::string source = destDir + "\\" + product.HelpFolder + "\\" + name;
    if (!files.fileExists(source)) continue;
    // Without a log the copy could not be recorded.
    if (!context.state.UninstallLog) throw FatalError("File " + source + " not found. Setup aborted.");
    // A copy that fails only leaves the environment without the file.
    RecordedFiles(context).HXCopyFileKeepingEarlier(source, rootDir + "\\" + product.HelpFolder + "\\" + name);
  }
  const std::string index = rootDir + "\\Help\\" + ide.HelpName;
  const struct {
    std::string line, file;
  } lines[] = {
      {":Index " + product.ProductName + " Reference=" + product.RefHelpFileName + ".hlp", index + ".ohi"},
      {":Include " + product.RefHelpFileName + ".cnt", index + ".ohc"},
      {":Link " + product.RefHelpFileName + ".hlp", index + ".ohl"},
      {":Include " + ide.HelpName + ".OHC", index + ".cnt"},
      {":Include " + ide.HelpName + ".OHI", index + ".cnt"},
      {":Include " + ide.HelpName + ".OHL", index + ".cnt"},
  };
  const int codePage = context.platform.system.ansiCodePage();
  for (const auto& [line, file] : lines) AddLineIfMissing(files, line, file, codePage);
  // WinHelp rebuilds its cache on next use and then sees the new lines.
  if (files.fileExists(index + ".gid")) files.deleteFile(index + ".gid");
}

void installHelp2(InstallContext& context, const setup::TSetupSettings& product, int row) {
  const std::string& rootDir = context.state.IDEs.at(row).RootDir;
  auto* log = context.state.UninstallLog.get();
  if (rootDir.empty() || !log) return;
  auto& files = context.platform.files;
  auto recorded = RecordedFiles(context);
  uninstlog::RecordingShell shell(context.platform, *log, context.writeTrace);
  const std::string helpFolder = rootDir + (row <= 8 ? "\\Help\\Thirdparty\\" : "\\Help\\Doc\\");
  const std::string tool = helpFolder + "H2Reg.exe";
  try {
    recorded.CreateFolder(text::withoutTrailingBackslash(helpFolder));
  } catch (const std::exception&) {
    // The copies below then fail too, which is silent as well.
  }
  const std::string source = text::withoutTrailingBackslash(context.state.DestDir) + "\\" + product.HelpFolder + "\\";
  for (const auto& name : files.findFiles(source + "*.hxs")) {
    for (const char* extension : {".hxs", ".hxc", ".hxt", ".ini"}) {
      // The title keeps its name as listed; its companions share its base name.
      const std::string file = extension == std::string(".hxs") ? name : withExtension(name, extension);
      if (files.fileExists(source + file)) recorded.HXCopyFileKeepingEarlier(source + file, helpFolder + file);
    }
    shell.RegisterHelpFiles(tool, helpFolder + withExtension(name, ".ini"));
  }
}

}  // namespace

void InstallIDEHelp(InstallContext& context, const setup::TSetupSettings& product, int row) {
  context.state.DestDir = ProductFolder(context, product);
  if (row <= kLastWinHelpRow)
    installWinHelp(context, product, row);
  else
    installHelp2(context, product, row);
}

void InstallHelpForSelectedIDEs(InstallContext& context, const setup::TSetupSettings& product) {
  for (int row = 0; row < setup::kIDECount; ++row)
    if (context.state.IDEs[row].Selected) InstallIDEHelp(context, product, row);
}

void AddLineIfMissing(platform::FileSystem& files, const std::string& line, const std::string& file, int codePage) {
  try {
    if (!files.fileExists(file) || FileContainsText(files, line, file, codePage)) return;
    auto stream = files.open(file, platform::OpenMode::ReadWrite, platform::Share::Exclusive);
    std::string tail;
    if (const auto size = stream->size(); size > 0) {
      char last = 0;
      stream->seek(size - 1);
      stream->readExact(&last, 1);
      // A last line without its line end must not run into the new one.
      if (last != '\n' && last != '\r') tail = "\r\n";
    }
    tail += line + "\r\n";
    stream->seekToEnd();
    stream->write(tail.data(), tail.size());
  } catch (const PlatformError&) {
    // An index file that cannot be read or written only lacks the line.
  }
}

}  // namespace hx::install
