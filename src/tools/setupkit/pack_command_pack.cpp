/*
 * Packs a folder into a pack archive: it reads the options, scans the folder into a list of items
 * and hands that list to pack::writePack together with the level, threads, seed and a progress
 * callback. Progress and errors go to stderr and the summary to stdout. A usage error gives exit
 * code 2, an exception 1.
 */
#include <iostream>
#include <optional>
#include <thread>

#include "host.h"
#include "pack/folder_scan.h"
#include "pack/pack_writer.h"
#include "pack_arguments.h"
#include "pack_command_set.h"
#include "platform/error.h"

namespace hx::setupkit {
namespace {

constexpr const char* kHelp =
    "usage: setupkit pack FOLDER PACK [--level N] [--codepage N] [--seed N] [--threads N]\n"
    "Packs every file and folder below FOLDER into the pack archive PACK, in a\n"
    "fixed order, for setup to unpack.\n"
    "  --level N     bzip2 block size 1 to 9 (default 9)\n"
    "  --codepage N  8-bit code page of the names in the pack (default 1252); a\n"
    "                name it cannot hold is refused (not under Windows, where\n"
    "                names are in the system's ANSI code page)\n"
    "  --seed N      take the archive key and every random byte from N, so that\n"
    "                the same folder gives the same pack, byte for byte\n"
    "  --threads N   compression threads (default: one per core); the pack is\n"
    "                the same whatever the number\n";

}  // namespace

int packCommand(const std::vector<std::string>& args) {
  std::string error;
  const auto a = PackArguments::parse(args, {"level", "codepage", "seed", "threads"}, error);
  if (a.help) return std::cout << kHelp, 0;
  if (!error.empty() || a.positionals.size() != 2) {
    if (!error.empty()) std::cerr << "setupkit pack: " << error << "\n";
    std::cerr << kHelp;
    return 2;
  }
  int shown = -1;  // the last progress figure shown, -1 before the first
  std::optional<Host> shownBy;  // messages name its paths
  try {
    pack::PackWriterOptions options;
    options.level = static_cast<int>(a.number("level", 9, 1, 9));
    // 0 cannot be given on the command line, so it marks a missing --threads.
    options.threads = static_cast<unsigned>(a.number("threads", 0, 1, 256));
    // Stays empty without --seed. An optional is needed because 0 is itself a valid seed.
    options.seed = a.seed();
    // The second argument is true here and false in list, verify and extract: of the four, this is
    // the command that puts the host's names into a pack.
    Host& host = shownBy.emplace(static_cast<int>(a.number("codepage", 0, 1, 65535)), true);
    const std::string folder = host.platformPath(a.positionals[0]);
    const std::string packPath = host.platformPath(a.positionals[1]);
    // The scan is complete before writePack gets the pack's path, so a scan that throws ends the
    // command before any packing.
    const auto items = pack::scanFolder(host.files(), folder);
    options.progress = [&](std::size_t done, std::size_t total) {
      // A total of 0 is replaced by 1 to avoid dividing by zero. The figure is rounded down: 1 of
      // 3 files gives 33.
      const int percent = static_cast<int>(done * 100 / (total ? total : 1));
      // With 1000 files the percentage changes once in ten files, so the terminal is written to
      // far less often than the callback may be called.
      if (percent == shown) return;
      shown = percent;
      std::cerr << "\rpacking: " << done << " of " << total << " files (" << percent << "%)" << std::flush;
    };
    const auto summary = pack::writePack(host.files(), packPath, items, options);
    if (shown >= 0) std::cerr << "\n";
    std::cout << summary.folders << " folders, " << summary.files << " files, " << summary.unpackedBytes
              << " bytes packed into " << summary.packSize << " bytes\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << (shown >= 0 ? "\n" : "") << "setupkit pack: " << (shownBy ? shownBy->shown(e.what()) : e.what()) << "\n";
    return 1;
  }
}

}  // namespace hx::setupkit
