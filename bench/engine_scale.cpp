// The install engine's own cost as the product grows (figures, not a test):
// on the in-memory machine of the install tests, a single product whose
// source pack holds N generated files of about 2 KB in folders of 200, timed
// as the bare unpacking of that pack, a first installation, a second one
// over it and the uninstallation. The fakes cost next to nothing per file,
// so what grows faster than N here is the engine's own doing; profile this
// program to see where. Beside the second installation, the same on a
// machine that refuses every move, as another volume does: the run backup
// then copies each file it writes over.
// Usage: engine_scale N [N ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "install_machine.h"
#include "pack/pack_writer.h"
#include "pack/unpack_archive.h"
#include "util/text.h"

namespace {

using namespace hx;
using namespace hx::install::testing;

constexpr const char* kDest = "C:\\Halvex Grid";
constexpr int kFilesPerFolder = 200;

double seconds(const std::function<void()>& step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// About 2 KB of Pascal source, different in every file.
std::string sourceText(int n) {
  std::string text = "unit Gen" + std::to_string(n) + ";\r\n\r\ninterface\r\n\r\n";
  while (text.size() < 2000) text += "procedure P" + std::to_string(text.size()) + "_" + std::to_string(n) + ";\r\n";
  return text + "\r\nimplementation\r\n\r\nend.\r\n";
}

void writeSourcePack(fakes::FakePlatform& machine, int files) {
  std::vector<pack::PackItem> items;
  for (int i = 0; i < files; ++i) {
    const std::string folder = "Gen" + std::to_string(i / kFilesPerFolder);
    if (i % kFilesPerFolder == 0) items.push_back({folder, "", true, "", std::nullopt});
    items.push_back({"Unit" + std::to_string(i) + ".pas", folder + "\\", false, "", sourceText(i)});
  }
  pack::PackWriterOptions options;
  options.seed = 7;
  options.threads = 2;
  pack::writePack(machine.files, std::string(kSetupFolder) + "GSource.eid", items, options);
}

// What setupkit extract records: nothing, the folders made.
class FolderMaker : public pack::ChangeRecorder {
 public:
  explicit FolderMaker(platform::FileSystem& files) : files_(files) {}
  bool CreateFolder(const std::string& dir) override { return files_.createFolderPath(dir); }
  void AddFile(const std::string&) override {}

 private:
  platform::FileSystem& files_;
};

void installProduct(fakes::FakePlatform& machine) {
  Installation setup(machine);
  setup.All(kDest);
  if (setup.progress.InstallStatus != install::InstallState::Normal) {
    std::fprintf(stderr, "installation failed: %s\n",
                 machine.boxes.shown.empty() ? "?" : machine.boxes.shown.back().text.c_str());
    std::exit(1);
  }
}

struct Figures {
  double extract = 0, first = 0, again = 0, removed = 0;
};

Figures measure(int files, bool refuseMoves) {
  Figures out;
  fakes::FakePlatform machine;
  PrepareFourEnvironments(machine);
  BuildSingleProductFolder(machine);
  writeSourcePack(machine, files);
  if (refuseMoves) machine.files.faults.failAlways("moveFile");
  out.extract = seconds([&] {
    FolderMaker maker(machine.files);
    const pack::UnpackServices services{machine.files, machine.system, &maker, build::kPackPassphrase, {}, 0};
    machine.files.addFolder("C:\\Bare");
    pack::UnpackArchive(services, std::string(kSetupFolder) + "GSource.eid", "C:\\Bare", {}, 1, 1, true);
  });
  out.first = seconds([&] { installProduct(machine); });
  out.again = seconds([&] { installProduct(machine); });
  out.removed = seconds([&] { Uninstall(machine, std::string(kDest) + "\\uninstall.log"); });
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: engine_scale N [N ...]\n");
    return 2;
  }
  std::printf("%8s %9s %9s %9s %9s %9s %9s %9s | %9s %9s %9s\n", "files", "extract", "install", "÷extract", "reinst.",
              "÷install", "uninst.", "÷install", "install", "reinst.", "÷install");
  std::printf("%8s %9s %9s %9s %9s %9s %9s %9s | %31s\n", "", "", "", "", "", "", "", "", "(moves refused: copies)");
  for (int a = 1; a < argc; ++a) {
    const int files = std::atoi(argv[a]);
    const Figures moving = measure(files, false);
    const Figures copying = measure(files, true);
    std::printf("%8d %9.3f %9.3f %9.2f %9.3f %9.2f %9.3f %9.2f | %9.3f %9.3f %9.2f\n", files, moving.extract,
                moving.first, moving.first / moving.extract, moving.again, moving.again / moving.first, moving.removed,
                moving.removed / moving.first, copying.first, copying.again, copying.again / copying.first);
    std::fflush(stdout);
  }
  return 0;
}
