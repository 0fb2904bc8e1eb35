/*
 * Works out which existing files the run will write over, asks the system which of them are held
 * and by which programs, and words the result for the user. FilesToReplace walks the packs of the
 * chosen products, FindFilesInUse narrows its list to the held files and looks for their holders
 * in three stages, and the text functions turn that into a box. CheckFilesInUse joins these in a
 * retry loop before the run goes on, while HeldFileMessage puts the same search to a single file
 * that could not be written.
 */
#include "install/files_in_use.h"

#include <algorithm>
#include <map>
#include <set>

#include "build_settings.h"
#include "install/product_folder.h"
#include "pack/pack_reader.h"
#include "setup/ide_catalogue.h"
#include "setup/running_ide_warning.h"
#include "util/best_effort.h"
#include "util/string_pool.h"
#include "util/text.h"

namespace hx::install {
namespace {

// More would not fit a box; the rest are counted.
constexpr std::size_t kFilesShown = 10;

std::string under(const std::string& folder, const std::string& name) {
  return text::withTrailingBackslash(folder) + name;
}

// The files that are there, names compared as Windows compares them, each
// kept once. Only those are held: a first installation of many files keeps
// none, and a folder that is not there is looked for once, not once for
// each file that would go into it.
class FileList {
 public:
  explicit FileList(platform::FileSystem& files) : files_(files) {}
  // The folder's existence is looked up once and cached, and in a missing folder no file is tested
  // at all. A file enters seen_ only once it is found to exist, so packs that share a target name
  // yield one entry, in the order first added.
  void add(const std::string& file) {
    const std::string folder = text::folderPart(file);
    auto known = folders_.find(folder);
    if (known == folders_.end()) known = folders_.emplace(folder, files_.folderExists(folder)).first;
    if (!known->second || seen_.count(file) || !files_.fileExists(file)) return;
    seen_.insert(file);
    found_.push_back(file);
  }
  // Moves the list out, so it is called once, after the last add.
  std::vector<std::string> take() { return std::move(found_); }

 private:
  platform::FileSystem& files_;
  std::map<std::string, bool, util::LessNoCase> folders_;  // with its backslash -> there
  std::set<std::string, util::LessNoCase> seen_;
  std::vector<std::string> found_;
};

// Where the unpacker puts each file entry of the pack.
void addPackEntries(InstallContext& context, const std::string& pack, const std::string& dest, FileList& list) {
  if (pack.empty()) return;
  // Each pack has its own BestEffort, so one that cannot be read does not keep the files of the
  // others off the list.
  BestEffort([&] {
    pack::PackReader reader(context.platform.files, context.setupFolder + pack, build::kPackPassphrase);
    for (const auto& entry : reader.entries()) {
      if (entry.isFolder()) continue;
      // An entry without a path goes straight into dest; under() would otherwise add an empty part
      // to it.
      const std::string folder = entry.path.empty() ? text::withTrailingBackslash(dest) : under(dest, entry.path);
      list.add(text::withTrailingBackslash(folder) + entry.name);
    }
  });
}

// The pointers lead into the context's own settings, so they hold only as long as those settings
// are neither moved nor replaced.
std::vector<const setup::TSetupSettings*> productsOfRun(InstallContext& context) {
  auto& run = context.runSettings();
  if (!run.MultipleProducts) return {&run};
  std::vector<const setup::TSetupSettings*> products;
  const auto& checked = context.choices.productsChecked;
  // Ticks count from 0 and settings from 1: product 3 has its tick at productsChecked[2] and its
  // settings at SetupSettings[3]. A product beyond the end of the tick list counts as not chosen.
  for (int j = 1; j <= run.ProductCount; ++j)
    if (static_cast<std::size_t>(j - 1) < checked.size() && checked[static_cast<std::size_t>(j - 1)])
      products.push_back(&context.state.SetupSettings.at(static_cast<std::size_t>(j)));
  return products;
}

// `held` must contain upper-case paths, since each loaded path is folded to upper case before the
// lookup.
bool isHeldBy(platform::Processes& processes, const platform::ProcessInfo& process,
              const std::set<std::string>& held) {
  for (const auto& loaded : processes.loadedFiles(process.id))
    if (held.count(text::upperAscii(loaded))) return true;
  return false;
}

// With 13 lines the first 10 are shown, followed by "and 3 more"; with exactly 10 there is no such
// line.
std::string listed(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kFilesShown; ++i) text += lines[i] + "\r\n";
  if (lines.size() > kFilesShown) text += "and " + std::to_string(lines.size() - kFilesShown) + " more\r\n";
  return text;
}

std::string holderLines(const FilesInUse& found, const InstallContext& context) {
  std::vector<std::string> lines;
  for (const auto& holder : found.holders) lines.push_back(HolderText(holder, context));
  return listed(lines);
}

}  // namespace

std::vector<std::string> FilesToReplace(InstallContext& context) {
  FileList list(context.platform.files);
  auto& system = context.platform.system;
  const auto& run = context.runSettings();
  for (const auto* product : productsOfRun(context)) {
    const std::string dest = ProductFolder(context, *product);
    addPackEntries(context, product->SharedPack, dest, list);
    // The source pack unpacks into a subfolder of the product's folder, the shared pack into the
    // product's folder itself.
    addPackEntries(context, product->SourcePack, under(dest, product->SourceFolder), list);
    if (product->NoLibFiles) continue;
    for (int row = 0; row < setup::kIDECount; ++row) {
      if (!context.state.IDEs[row].Selected) continue;
      const auto& ide = product->TargetIDEs[row];
      // An environment for which the product has neither library pack is passed over whole, its
      // runtime packages included.
      if (!ide.HasStdMULibPack && !ide.HasComLibPack) continue;
      const std::string libDir = under(under(dest, product->LibFolder), run.TargetIDEs[row].IDEName);
      // When both library packs exist only the standard one is listed. The folder's last part
      // comes from the run's settings, not from those of the product being walked.
      addPackEntries(context, ide.HasStdMULibPack ? ide.StdMULibPack : ide.ComLibPack, libDir, list);
      // The runtime packages in the system folders are listed only when the run installs into the
      // IDE.
      if (!context.choices.installIntoIDE) continue;
      BestEffort([&] {
        if (!ide.RunTimePackageFileName.empty()) list.add(system.systemFolder() + ide.RunTimePackageFileName);
        if (ide.RunTimePackageFileName64.empty()) return;
        if (const auto native = system.nativeSystemFolder())
          list.add(text::withTrailingBackslash(*native) + ide.RunTimePackageFileName64);
      });
    }
  }
  return list.take();
}

// The stages go from the surest answer to the weakest, and the first that names a program ends the
// search. holdersLikely stays false unless the last stage is reached, so holders is then never
// empty while files are held.
FilesInUse FindFilesInUse(platform::Processes& processes, const std::vector<std::string>& files) {
  FilesInUse found;
  for (const auto& file : files)
    if (processes.isHeld(file)) found.files.push_back(file);
  if (found.empty()) return found;

  found.holders = processes.restartManagerHolders(found.files);
  if (!found.holders.empty()) return found;

  // Without the Restart Manager's answer, a program that has the file loaded
  // (a package in an IDE) names itself in its module list.
  std::set<std::string> held;
  // Paths are folded to upper case on both sides, because Windows ignores case and a module list
  // may spell a path differently.
  for (const auto& file : found.files) held.insert(text::upperAscii(file));
  const auto running = processes.running();
  for (const auto& process : running)
    if (isHeldBy(processes, process, held)) found.holders.push_back(process);
  if (!found.holders.empty()) return found;

  for (const auto& process : running)
    if (setup::IsRunningIDE(process)) found.holders.push_back(process);
  // Set even when no IDE runs, so holdersLikely may come with an empty holders list; the texts
  // below allow for that.
  found.holdersLikely = true;
  return found;
}

std::string HolderText(const platform::ProcessInfo& process, const InstallContext& context) {
  std::string name;
  if (setup::IsIDEExecutable(process.executable) && !process.path.empty()) {
    const auto& catalogue = setup::IDECatalogue();
    for (int row = 0; row < setup::kIDECount && name.empty(); ++row) {
      const std::string& root = context.state.IDEs[row].RootDir;
      // A row counts only if its environment has a root folder and its IDE uses this executable
      // name, since several rows may share one name.
      if (root.empty() || !text::equalsNoCase(process.executable, setup::IDEExecutable(row))) continue;
      const std::string prefix = text::withTrailingBackslash(root);
      // The prefix ends in a backslash so that a sibling folder does not match: root C:\IDE takes
      // C:\IDE\bin\bds.exe but not C:\IDE2\bin\bds.exe.
      if (process.path.size() > prefix.size() && text::equalsNoCase(process.path.substr(0, prefix.size()), prefix))
        name = catalogue[static_cast<std::size_t>(row)].IDEName;
    }
  }
  if (name.empty()) name = process.name;
  if (name.empty() && setup::IsIDEExecutable(process.executable)) name = "Delphi or C++ Builder";
  if (name.empty()) {
    name = process.executable;
    // Only the last extension goes, so tool.v2.exe becomes tool.v2; a name whose only dot comes
    // first is kept whole.
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  }
  return name + " (" + process.executable + ", process " + std::to_string(process.id) + ")";
}

// Three wordings: programs known to hold the files, programs that merely may, and none to name.
// The first needs no test for an empty list, because FindFilesInUse leaves holdersLikely false
// only when it has found holders.
std::string FilesInUseText(const FilesInUse& found, const InstallContext& context) {
  std::string text;
  if (!found.holdersLikely) {
    text = "Programs hold files that setup must replace:\r\n\r\n" + holderLines(found, context) +
           "\r\nFiles in use:\r\n" + listed(found.files) + "\r\nClose these programs, then choose Retry.";
  } else {
    text = "Files that setup must replace are in use:\r\n\r\n" + listed(found.files);
    if (!found.holders.empty())
      text += "\r\nThese programs run and may hold them:\r\n" + holderLines(found, context) +
              "\r\nClose these programs, then choose Retry.";
    else
      text += "\r\nClose the programs that use them, then choose Retry.";
  }
  return text + " Cancel ends setup without changing anything.";
}

bool CheckFilesInUse(InstallContext& context) {
  auto* processes = context.platform.processes;
  // Where the platform offers no process information the check is passed over and the run goes on.
  if (!processes) return true;
  // The file list is built once, before the loop, while the holders are searched afresh on each
  // round, so a program closed before Retry drops out.
  const auto files = FilesToReplace(context);
  for (;;) {
    const auto found = FindFilesInUse(*processes, files);
    if (found.empty()) return true;
    context.trace("Files in use: " + std::to_string(found.files.size()));
    const auto answer = context.platform.boxes.show(platform::BoxKind::Warning, FilesInUseText(found, context),
                                                    platform::Buttons::RetryCancel);
    if (answer != platform::Answer::Retry) return false;
  }
}

std::optional<std::string> HeldFileMessage(InstallContext& context, const std::string& file) {
  auto* processes = context.platform.processes;
  if (!processes) return std::nullopt;
  std::optional<std::string> message;
  // Runs after a write has already failed, so an error in this search must not take the place of
  // that failure; the message then stays empty and the caller gets nothing.
  BestEffort([&] {
    const auto found = FindFilesInUse(*processes, {file});
    if (found.empty()) return;
    std::string by;
    for (const auto& holder : found.holders) by += (by.empty() ? "" : ", ") + HolderText(holder, context);
    if (by.empty())
      message = "Cannot replace " + file + ": another program uses it.";
    else if (found.holdersLikely)
      message = "Cannot replace " + file + ": another program uses it, possibly " + by + ".";
    else
      message = "Cannot replace " + file + ": it is in use by " + by + ".";
    *message += " Close the programs that use it and run setup again. Setup aborted.";
  });
  return message;
}

}  // namespace hx::install
