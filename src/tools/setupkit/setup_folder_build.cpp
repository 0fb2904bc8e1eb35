/*
 * Turns a product tree into a finished setup folder. The folders are vetted first and the whole
 * plan is made next, so a refusal up to there leaves the disk untouched. Then the planned files
 * are copied, the packs written, and the programs copied and, if asked, signed. Each path is noted
 * in WrittenFiles before it is written, so an exception on the way can take the work back. Last,
 * CheckSetupFolder judges the result and its answer becomes the exit code.
 */
#include "setup_folder_build.h"

#include <vector>

#include "check_report.h"
#include "pack/folder_scan.h"
#include "platform/error.h"
#include "product_tree.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

bool startsWithNoCase(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && text::equalsNoCase(s.substr(0, prefix.size()), prefix);
}

// What one build wrote, so that a failure halfway leaves nothing behind.
class WrittenFiles {
 public:
  WrittenFiles(platform::FileSystem& files, std::string folder, bool folderCreated)
      : files_(files), folder_(std::move(folder)), folderCreated_(folderCreated) {}
  void add(const std::string& path) { paths_.push_back(path); }
  // Deletes the newest first. Results are ignored, since a path is noted before its file exists
  // and may have nothing behind it.
  void removeAll() {
    for (auto it = paths_.rbegin(); it != paths_.rend(); ++it) files_.deleteFile(*it);
    // A folder that was there before the build is kept.
    if (folderCreated_) files_.removeFolder(text::withoutTrailingBackslash(folder_));
  }

 private:
  platform::FileSystem& files_;
  std::string folder_;
  bool folderCreated_;
  std::vector<std::string> paths_;
};

std::int64_t fileSize(platform::FileSystem& files, const std::string& path) {
  return files.open(path, platform::OpenMode::Read, platform::Share::DenyWrite)->size();
}

// Refuses folders the build cannot use; returns whether the output folder
// has to be created.
bool checkFolders(platform::FileSystem& files, const BuildRequest& r) {
  if (!files.folderExists(r.productFolder)) throw Error("the product tree " + r.productFolder + " is not a folder");
  if (startsWithNoCase(r.outFolder, r.productFolder))
    throw Error("the setup folder " + r.outFolder + " lies inside the product tree " + r.productFolder);
  if (startsWithNoCase(r.productFolder, r.outFolder))
    throw Error("the product tree " + r.productFolder + " lies inside the setup folder " + r.outFolder);
  const std::string out = text::withoutTrailingBackslash(r.outFolder);
  if (files.fileExists(out)) throw Error(out + " is a file, not a folder");
  if (!files.folderExists(r.outFolder)) return true;
  // Starting from an empty folder means that the names noted for removeAll cannot be those of
  // files the user already had there.
  if (!files.findFiles(r.outFolder + "*").empty())
    throw Error("the setup folder " + r.outFolder + " is not empty; the build writes into a new or empty folder");
  return false;
}

void writePack(platform::FileSystem& files, const PlannedPack& pack, const BuildRequest& r, std::ostream& out,
               std::ostream& err) {
  // A copy, so the request keeps the seed from which the next pack's own seed is derived.
  pack::PackWriterOptions options = r.packOptions;
  if (options.seed) options.seed = PackSeed(*options.seed, pack.name);
  // Lower than any percentage, so the first call prints even at 0%; still -1 after packing if
  // progress was never reported, and then no line has to be ended.
  int shown = -1;
  options.progress = [&](std::size_t done, std::size_t total) {
    // Rounded down: of 300 files, 2 done give 0 and 3 done give 1, so the line is redrawn at every
    // third file. A total of 0 is divided as 1.
    const int percent = static_cast<int>(done * 100 / (total ? total : 1));
    if (percent == shown) return;
    shown = percent;
    err << "\rpacking " << pack.name << ": " << done << " of " << total << " files (" << percent << "%)"
        << std::flush;
  };
  const auto items = pack::scanFolder(files, pack.folder);
  const auto summary = pack::writePack(files, r.outFolder + pack.name, items, options);
  if (shown >= 0) err << "\n";
  out << pack.name << ": " << summary.folders << " folders, " << summary.files << " files, "
      << summary.unpackedBytes << " bytes packed into " << summary.packSize << " bytes\n";
}

}  // namespace

std::uint64_t PackSeed(std::uint64_t seed, const std::string& packName) {
  // FNV-1a of the name as Windows compares it, then one splitmix64 step.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  // unsigned char keeps bytes above 127 from being sign-extended, which would make the seed depend
  // on the compiler's char. Upper-casing gives Shared.eid and SHARED.EID the same seed.
  for (unsigned char c : text::upperAscii(packName)) h = (h ^ c) * 0x100000001b3ULL;
  std::uint64_t z = seed + h + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int BuildSetupFolder(platform::Platform& platform, const BuildRequest& r, std::ostream& out, std::ostream& err) {
  platform::FileSystem& files = platform.files;
  bool createFolder = false;
  try {
    createFolder = checkFolders(files, r);
  } catch (const Error& e) {
    err << "setupkit build: " << e.message() << "\n";
    return 2;
  }

  BuildPlan plan;
  try {
    err << "reading " << r.productFolder << "\n";
    plan = PlanBuild(platform, r.productFolder);
  } catch (const Error& e) {
    err << "setupkit build: the product is faulty, nothing was written:\n" << e.message() << "\n";
    return 1;
  }
  for (const auto& w : plan.warnings) err << "warning: " << w << "\n";
  std::vector<std::string> programs;
  // A missing program is only a warning: it stays out of the list, and so out of the copying,
  // signing and size report below.
  for (const char* program : kShippedPrograms) {
    if (files.fileExists(r.programsFolder + program))
      programs.push_back(program);
    else
      err << "warning: there is no " << program << " in " << r.programsFolder
          << ", so the setup folder is built without it (build the i686 tree, or name the folder with --programs)\n";
  }

  if (createFolder && !files.createFolderPath(r.outFolder)) {
    err << "setupkit build: cannot create the folder " << r.outFolder << "\n";
    return 1;
  }
  WrittenFiles written(files, r.outFolder, createFolder);
  try {
    for (const auto& f : plan.files) {
      err << "copying " << f.name << "\n";
      // Noted before the copy, so that a half-written file is removed too.
      written.add(r.outFolder + f.name);
      if (!files.copyFile(f.source, r.outFolder + f.name, true))
        throw Error("cannot copy " + f.source + " to " + r.outFolder + f.name);
    }
    for (const auto& pack : plan.packs) {
      written.add(r.outFolder + pack.name);
      writePack(files, pack, r, out, err);
    }
    for (const auto& program : programs) {
      err << "copying " << program << "\n";
      written.add(r.outFolder + program);
      if (!files.copyFile(r.programsFolder + program, r.outFolder + program, true))
        throw Error("cannot copy " + r.programsFolder + program + " to " + r.outFolder + program);
      // Signs the copy in the setup folder; the one in programsFolder stays as it is.
      if (r.sign) {
        err << "signing " << program << "\n";
        r.sign(r.outFolder + program);
      }
    }
    // Sizes are read after signing, which can change them.
    for (const auto& program : programs)
      out << program << ": " << fileSize(files, r.outFolder + program) << " bytes" << (r.sign ? ", signed" : "")
          << "\n";
  } catch (const std::exception& e) {
    // The leading line break ends a progress line that a failed pack left open.
    err << "\nsetupkit build: " << e.what() << "\nsetupkit build: the partly written setup folder was removed\n";
    written.removeAll();
    return 1;
  }
  err << "checking " << r.outFolder << "\n";
  // Runs after the try, so a folder that fails this check stays on disk and can be looked into.
  return CheckSetupFolder(platform, r.outFolder, false, out, err);
}

}  // namespace hx::setupkit
