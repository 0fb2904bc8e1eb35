/*
 * Prints a table of a pack's entries in the reader's order, and a last row with the totals. It
 * asks the PackReader for its entries and reads no file block, so a listing does not show whether
 * the files' data is intact. Folders get a row and are counted, but add nothing to the sums.
 */
#include <cstdio>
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
    "usage: setupkit list PACK [--codepage N]\n"
    "Lists the entries of the pack archive PACK in the order of its file table:\n"
    "size, packed size, ratio (packed / size) and the path below the destination.\n"
    "Folders are marked <folder>. --codepage names the pack's code page for\n"
    "showing names (default 1252).\n";

std::string row(const std::string& size, const std::string& packed, const std::string& ratio, const std::string& name) {
  char buffer[64];
  // The columns take 12 + 1 + 12 + 1 + 7 + 2 = 35 characters when the texts keep to their widths.
  // The name is joined on as a string, so the buffer does not limit its length.
  std::snprintf(buffer, sizeof buffer, "%12s %12s %7s  ", size.c_str(), packed.c_str(), ratio.c_str());
  return buffer + name + "\n";
}

std::string ratio(std::int64_t packed, std::int64_t size) {
  // A file of no bytes has no ratio, and its size must not become the divisor. 250 packed bytes of
  // 1000 give "25.0%".
  if (size <= 0) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f%%", 100.0 * static_cast<double>(packed) / static_cast<double>(size));
  return buffer;
}

}  // namespace

int listCommand(const std::vector<std::string>& args) {
  std::string error;
  const auto a = PackArguments::parse(args, {"codepage"}, error);
  if (a.help) return std::cout << kHelp, 0;
  if (!error.empty() || a.positionals.size() != 1) {
    if (!error.empty()) std::cerr << "setupkit list: " << error << "\n";
    std::cerr << kHelp;
    return 2;
  }
  std::optional<Host> shownBy;  // messages name its paths
  try {
    Host& host = shownBy.emplace(static_cast<int>(a.number("codepage", 0, 1, 65535)), false);
    pack::PackReader reader(host.files(), host.platformPath(a.positionals[0]), build::kPackPassphrase);
    std::cout << row("size", "packed", "ratio", "name");
    std::int64_t size = 0, packed = 0;
    std::size_t files = 0, folders = 0;
    for (const auto& e : reader.entries()) {
      if (e.isFolder()) {
        ++folders;
        std::cout << row("<folder>", "", "", host.shownPath(e.path.empty() ? e.name : e.path));
        continue;
      }
      ++files;
      size += e.unpackedSize;
      packed += e.blockSize;
      std::cout << row(std::to_string(e.unpackedSize), std::to_string(e.blockSize), ratio(e.blockSize, e.unpackedSize),
                       host.shownPath(e.displayPath()));
    }
    // The total ratio comes from the sums, not from the rows' ratios: files of 100 and 900 bytes
    // packed to 50 and 90 give 140 / 1000, so "14.0%".
    std::cout << row(std::to_string(size), std::to_string(packed), ratio(packed, size),
                     std::to_string(files) + " files, " + std::to_string(folders) + " folders");
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "setupkit list: " << (shownBy ? shownBy->shown(e.what()) : e.what()) << "\n";
    return 1;
  }
}

}  // namespace hx::setupkit
