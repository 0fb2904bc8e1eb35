#include "install/pack_placement.h"

#include <array>
#include <optional>

#include "install/files_in_use.h"
#include "install/project_files.h"
#include "install/recorded_changes.h"
#include "pack/change_recorder.h"
#include "pack/inst_file_stream.h"
#include "pack/unpack_archive.h"
#include "platform/error.h"
#include "util/fatal_error.h"
#include "uninstlog/shared_count.h"
#include "util/text.h"

namespace hx::install {
namespace {

// The Delphi and C++Builder products from 2006 on carry C++Builder; the
// last Delphi-only releases do not.
constexpr std::array<const char*, 17> kCppProducts = {
    "Highlander",  "Delphi 2006", "Delphi 2007", "Delphi 2009", "Delphi 2010",   "Delphi XE",
    "Delphi XE2",  "Delphi XE3",  "Delphi XE4",  "Delphi XE5",  "Delphi XE6",    "Delphi XE7",
    "Delphi XE8",  "Delphi RS10", "Delphi RS10.1", "Delphi RS10.2", "Delphi RS10.3"};

// The row of the catalogue from "Delphi and C++ Builder 2009 for Win32" on.
constexpr int kFirstRowWithLibFolderCopies = 10;

std::string under(const std::string& folder, const std::string& name) {
  return text::withoutTrailingBackslash(folder) + "\\" + name;
}

// What the unpacker and the streams create is the run's: recorded in its log.
class RunRecorder : public pack::ChangeRecorder {
 public:
  explicit RunRecorder(InstallContext& context) : files_(RecordedFiles(context)), state_(context.state) {}
  bool CreateFolder(const std::string& dir) override { return files_.CreateFolder(dir); }
  void AddFile(const std::string& fileName) override {
    files_.AddFile(fileName);
    if (IsProjectFile(fileName)) state_.UnpackedProjects.insert(text::upperAscii(fileName));
  }
  bool Replacing(const std::string& fileName) override {
    lastReplaced = fileName;
    return files_.KeepEarlier(fileName);
  }
  // A project file is rewritten after unpacking (its library paths): only
  // one this run wrote itself, never one that was there.
  bool MayKeepUnchanged(const std::string& fileName) override { return !IsProjectFile(fileName); }
  void KeptUnchanged(const std::string& fileName) override { files_.AddUnchanged(fileName); }
  // The file the unpacker last went to write over: the one a program may
  // still hold when writing fails.
  std::string lastReplaced;

 private:
  uninstlog::RecordingFileSystem files_;
  run::RunState& state_;
};

// The recorder for the unpacker and the streams; none without a log, which
// they report themselves.
std::optional<RunRecorder> runRecorder(InstallContext& context) {
  if (!context.state.UninstallLog) return std::nullopt;
  return std::optional<RunRecorder>(std::in_place, context);
}

void createOrAbort(InstallContext& context, const std::string& folder) {
  // Without a log nothing may be made that the uninstaller could not find.
  if (!context.state.UninstallLog) throw Error("Log file does not exist");
  if (!RecordedFiles(context).CreateFolder(folder))
    throw FatalError("Unable to create " + folder + " folder. Setup aborted.");
}

void unpack(InstallContext& context, const UnpackHooks& hooks, const std::string& pack, const std::string& dest,
            int number, int total) {
  auto recorder = runRecorder(context);
  const pack::UnpackServices services{context.platform.files, context.platform.system,
                                     recorder ? &*recorder : nullptr, build::kPackPassphrase,
                                     hooks.cancelRequested};
  try {
    pack::UnpackArchive(services, context.setupFolder + pack, dest, hooks.progress, number, total, true);
  } catch (const PlatformError&) {
    // A program started after the check holds the file: named, not blamed
    // on the pack.
    if (recorder && !recorder->lastReplaced.empty())
      if (auto held = HeldFileMessage(context, recorder->lastReplaced)) throw FatalError(*held);
    throw;
  }
}

std::string cannotCopy(const std::string& name) { return "Cannot copy file " + name + ". Setup aborted."; }

// Copies an optional document: one that is not there is not copied, one
// that cannot be copied (a full disk, a read-only file in the way) ends setup
// naming it, rather than ending in success without it. Without a log the copy
// could not be recorded: nothing is copied and setup ends with `withoutLog`.
void copyDocument(InstallContext& context, const std::string& name, const std::string& target,
                  const char* withoutLog) {
  const std::string source = context.setupFolder + name;
  if (!context.platform.files.fileExists(source)) return;
  if (!context.state.UninstallLog) throw FatalError(withoutLog);
  if (!RecordedFiles(context).HXCopyFile(source, target, false)) throw FatalError(cannotCopy(name));
}

// Copies a runtime package from `folder` into the system folder, or for the
// 64-bit IDE into the 64-bit system folder (none on a 32-bit Windows: nothing
// is copied), counted there as other installations' packages are. A 32-bit
// program reaches the 64-bit folder through an alias that no other program
// uses: its count is where 64-bit installers keep it, in the 64-bit view
// under the folder's own name. A package the library pack did not bring is
// not copied; one that cannot be copied (the system refusing the folder, the
// file or its count) ends setup.
void copyRuntimePackage(InstallContext& context, const std::string& folder, const std::string& package,
                        bool for64BitIDE) {
  auto& files = context.platform.files;
  auto& system = context.platform.system;
  const std::string source = under(folder, package);
  if (package.empty() || !files.fileExists(source)) return;
  bool copied = false;
  std::string destination;
  try {
    const auto target = for64BitIDE ? system.nativeSystemFolder() : std::optional(system.systemFolder());
    if (!target) return;
    // Without a log the copy could not be recorded.
    if (!context.state.UninstallLog) throw FatalError(cannotCopy(package));
    auto& registry = for64BitIDE ? context.platform.registry.view64() : context.platform.registry;
    const std::string named = text::withTrailingBackslash(system.systemFolder()) + package;
    destination = text::withTrailingBackslash(*target) + package;
    copied = RecordedFiles(context).HXCopySharedFile(source, destination, {registry, named, for64BitIDE});
  } catch (const PlatformError&) {
    // The system refused the folder, the file or its count: not copied.
  }
  if (copied) return;
  // A program started after the check holds the package in place.
  if (!destination.empty())
    if (auto held = HeldFileMessage(context, destination)) throw FatalError(*held);
  throw FatalError(cannotCopy(package));
}

}  // namespace

bool HasCppPersonality(const std::string& borlandProductStr) {
  if (borlandProductStr.find("C++ Builder") != std::string::npos) return true;
  for (const char* product : kCppProducts)
    if (borlandProductStr == product) return true;
  return false;
}

std::string LibDir(const InstallContext& context, int row) {
  return under(under(context.state.DestDir, context.Settings.LibFolder),
               context.state.SetupSettings.at(0).TargetIDEs.at(row).IDEName);
}

void UnpackProductPacks(InstallContext& context, const UnpackHooks& hooks, int ordinal, int count) {
  const auto& product = context.Settings;
  const auto& run = context.runSettings();
  const int packs = 2 + context.choices.checkedEnvironments;
  const int total = count * packs;
  const int base = ordinal * packs;
  const std::string& dest = context.state.DestDir;

  unpack(context, hooks, product.SharedPack, dest, base + 1, total);

  const std::string sourceFolder = under(dest, product.SourceFolder);
  createOrAbort(context, sourceFolder);
  unpack(context, hooks, product.SourcePack, sourceFolder, base + 2, total);

  if (product.NoLibFiles) return;
  createOrAbort(context, under(dest, product.LibFolder));

  int number = base + 2;
  for (int row = 0; row < setup::kIDECount; ++row) {
    if (!context.state.IDEs[row].Selected) continue;
    ++number;  // also for an environment skipped below: the bar keeps its spans
    const auto& ide = product.TargetIDEs[row];
    if (!ide.HasStdMULibPack && !ide.HasComLibPack) {
      context.platform.boxes.show(platform::BoxKind::Warning,
                                  product.ProductName + " does not have " + run.TargetIDEs[row].IDEName + " version",
                                  platform::Buttons::Ok);
      continue;
    }
    const std::string libDir = LibDir(context, row);
    createOrAbort(context, libDir);
    unpack(context, hooks, ide.HasStdMULibPack ? ide.StdMULibPack : ide.ComLibPack, libDir, number, total);
  }
}

void CopyLibraryFiles(InstallContext& context, int row) {
  const auto& ide = context.Settings.TargetIDEs.at(row);
  const std::string libDir = LibDir(context, row);

  copyRuntimePackage(context, libDir, ide.RunTimePackageFileName, false);
  copyRuntimePackage(context, under(libDir, "x64"), ide.RunTimePackageFileName64, true);

  const std::string& root = context.state.IDEs.at(row).RootDir;
  if (root.empty()) return;
  if (row >= kFirstRowWithLibFolderCopies) {
    CopyFilesByMask(context, libDir + "\\*.dcu", root + "\\Lib\\");
    CopyFilesByMask(context, libDir + "\\*.dfm", root + "\\Lib\\");
  }
  if (context.Settings.CopyHppFiles && HasCppPersonality(context.runSettings().TargetIDEs.at(row).BorlandProductStr)) {
    CopyFilesByMask(context, libDir + "\\*.hpp", root + "\\Include\\");
    CopyFilesByMask(context, libDir + "\\*.lib", root + "\\Lib\\");
  }
}

void CopyFilesByMask(InstallContext& context, const std::string& mask, const std::string& targetFolder) {
  auto& files = context.platform.files;
  const std::string folder = text::folderPart(mask);
  for (const auto& name : files.findFiles(mask))
    RecordedFiles(context).HXCopyFileKeepingEarlier(folder + name, targetFolder + name);
}

void CopyProductDocuments(InstallContext& context, bool readme, bool license, bool history) {
  auto& files = context.platform.files;
  const std::string& dest = context.state.DestDir;
  if (readme) copyDocument(context, "readme.txt", under(dest, "readme.txt"), "Readme.txt not found. Setup aborted.");
  if (license) {
    constexpr const char* kCannotWriteLicense = "Unable to copy license.txt. Setup aborted.";
    if (!context.state.UninstallLog) throw FatalError(kCannotWriteLicense);
    std::string text;
    for (const auto& line : context.choices.agreementLines) text += line + "\r\n";
    // Written over the pack's agreement, if it brought one, under that
    // name's spelling: a file the unpacker left as it was keeps its name.
    std::string target = under(dest, "license.txt");
    if (const auto there = files.findFiles(target); there.size() == 1) target = under(dest, there.front());
    RunRecorder recorder(context);
    try {
      // Recorded before its bytes: a file that a full disk leaves empty is
      // still setup's.
      pack::TInstFileStream out(files, target, platform::OpenMode::Create, true, &recorder);
      if (!text.empty()) out.file().write(text.data(), text.size());
    } catch (const PlatformError&) {
      throw FatalError(kCannotWriteLicense);
    }
  }
  if (history)
    copyDocument(context, "history.txt", under(dest, "history.txt"), "History.txt not found. Setup aborted.");
  for (const auto& name : files.findFiles(context.setupFolder + "*.url"))
    RecordedFiles(context).HXCopyFile(context.setupFolder + name, under(dest, name), false);
  // Without its uninstaller the product could not be removed again.
  copyDocument(context, "uninstall.exe", text::withTrailingBackslash(dest) + "uninstall.exe",
               "Log file does not exist - HXCopyFile");
}

}  // namespace hx::install
