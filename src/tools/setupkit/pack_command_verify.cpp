/*
 * Reads every non-empty file block of a pack through PackReader and throws the data away, keeping
 * counts for the closing line. Damage shows up as an exception from the reader, which ends the run
 * at once with exit code 1, so the "ok" line appears only after all entries have been gone
 * through. A usage error gives exit code 2.
 */
#include <iostream>
#include <optional>

#include "build_settings.h"
#include "host.h"
#include "pack/pack_reader.h"
#include "pack_arguments.h"
#include "pack_command_set.h"

namespace hx::setupkit {
namespace {

constexpr const char* kHelp =
    "usage: setupkit verify PACK\n"
    "Reads the whole pack archive PACK as setup would: header, file table and\n"
    "every file, deciphered and decompressed to its announced length. Writes\n"
    "nothing. On a damaged pack it prints the unpacker's message (exit 1).\n";

}  // namespace

int verifyCommand(const std::vector<std::string>& args) {
  std::string error;
  const auto a = PackArguments::parse(args, {}, error);
  if (a.help) return std::cout << kHelp, 0;
  if (!error.empty() || a.positionals.size() != 1) {
    if (!error.empty()) std::cerr << "setupkit verify: " << error << "\n";
    std::cerr << kHelp;
    return 2;
  }
  int shown = -1;  // the last progress figure shown, -1 before the first
  std::optional<Host> shownBy;  // messages name its paths
  try {
    Host& host = shownBy.emplace(0, false);
    pack::PackReader reader(host.files(), host.platformPath(a.positionals[0]), build::kPackPassphrase);
    std::int64_t done = 0, bytes = 0;
    std::size_t files = 0, folders = 0;
    for (const auto& e : reader.entries()) {
      if (e.isFolder()) {
        ++folders;
        continue;
      }
      ++files;
      // An entry without a block still counts as a file, but there is nothing to read, and the
      // percentage below is not worked out for it.
      if (e.blockSize < 1) continue;
      bytes += static_cast<std::int64_t>(reader.readBlock(e, e.displayPath()).size());
      done += e.blockSize;
      // Progress goes by packed bytes, not by files: 300 of 1200 bytes done gives 25.
      const int percent = static_cast<int>(done * 100 / reader.totalBytes());
      if (percent != shown) std::cerr << "\rverifying: " << (shown = percent) << "%" << std::flush;
    }
    if (shown >= 0) std::cerr << "\n";
    std::cout << "ok: " << folders << " folders, " << files << " files, " << bytes << " bytes\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << (shown >= 0 ? "\n" : "") << "setupkit verify: " << (shownBy ? shownBy->shown(e.what()) : e.what()) << "\n";
    return 1;
  }
}

}  // namespace hx::setupkit
