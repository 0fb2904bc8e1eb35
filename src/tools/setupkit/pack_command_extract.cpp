#include <iostream>
#include <optional>

#include "build_settings.h"
#include "host.h"
#include "pack/unpack_archive.h"
#include "pack_arguments.h"
#include "pack_command_set.h"
#include "pack/change_recorder.h"

namespace hx::setupkit {
namespace {

constexpr const char* kHelp =
    "usage: setupkit extract PACK DIR [--codepage N] [--threads N]\n"
    "Unpacks the pack archive PACK into the folder DIR (created when missing)\n"
    "through setup's own unpacker, creating the pack's folders as setup does\n"
    "with logging on. Away from Windows, names go from the pack's code page\n"
    "(--codepage, default 1252) to the host's encoding and backslashes become\n"
    "slashes. On a damaged pack it prints the unpacker's message (exit 1);\n"
    "what was written before stays. --threads sets how many threads decode\n"
    "(default: one per core when the pack's files average 16 KB or more, else\n"
    "the thread that writes, as setup does; 1 decodes on the thread that writes).\n";

// Creates folders like the uninstall log writer but records nothing.
class FolderMaker : public pack::ChangeRecorder {
 public:
  explicit FolderMaker(platform::FileSystem& files) : files_(files) {}
  bool CreateFolder(const std::string& dir) override { return files_.createFolderPath(dir); }
  // The path is dropped; the count alone is kept for the closing message.
  void AddFile(const std::string&) override { ++filesWritten; }
  int filesWritten = 0;

 private:
  platform::FileSystem& files_;
};

}  // namespace

int extractCommand(const std::vector<std::string>& args) {
  std::string error;
  const auto a = PackArguments::parse(args, {"codepage", "threads"}, error);
  if (a.help) return std::cout << kHelp, 0;
  if (!error.empty() || a.positionals.size() != 2) {
    if (!error.empty()) std::cerr << "setupkit extract: " << error << "\n";
    std::cerr << kHelp;
    return 2;
  }
  int shown = -1;  // the last progress figure shown, -1 before the first
  // Declared outside the try block so that the catch can use it. It is still empty when a bad
  // --codepage throws, and the message is then printed as it stands.
  std::optional<Host> shownBy;  // messages name its paths
  try {
    Host& host = shownBy.emplace(static_cast<int>(a.number("codepage", 0, 1, 65535)), false);
    const std::string packPath = host.platformPath(a.positionals[0]);
    const std::string dest = host.platformPath(a.positionals[1]);
    if (!host.files().folderExists(dest) && !host.files().createFolderPath(dest))
      throw hx::Error("cannot create the folder " + a.positionals[1]);
    FolderMaker maker(host.files());
    const auto progress = [&](int percent) {
      // A repeated figure is not printed again. The "\r" goes back to the start of the line, so a
      // new figure overwrites the last one.
      if (percent == shown) return;
      std::cerr << "\rextracting: " << (shown = percent) << "%" << std::flush;
    };
    pack::UnpackServices services{host.files(), host.system(), &maker, build::kPackPassphrase, {}};
    // 0 lies outside the accepted 1 to 256 and so marks an option that was not given.
    services.threads = static_cast<unsigned>(a.number("threads", 0, 1, 256));
    pack::UnpackArchive(services, packPath, dest, progress, 1, 1, true);
    if (shown >= 0) std::cerr << "\n";
    std::cout << maker.filesWritten << " files extracted\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << (shown >= 0 ? "\n" : "") << "setupkit extract: " << (shownBy ? shownBy->shown(e.what()) : e.what()) << "\n";
    return 1;
  }
}

}  // namespace hx::setupkit
