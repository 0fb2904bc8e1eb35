// `setupkit build`: a product tree made into a setup folder — the settings,
// the required files, every pack, setup.exe and uninstall.exe — then judged
// by the same checks as `setupkit check`.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "pack/pack_writer.h"
#include "platform/platform.h"

namespace hx::setupkit {

// The programs shipped beside the settings.
inline constexpr const char* kShippedPrograms[] = {"setup.exe", "uninstall.exe"};

struct BuildRequest {
  std::string productFolder;   // platform path, with a trailing backslash
  std::string outFolder;       // platform path, with a trailing backslash
  std::string programsFolder;  // where setup.exe and uninstall.exe are taken from; with a trailing backslash
  // Level, threads and seed of every pack; a seed is varied per pack name,
  // so that packs of one build do not share their key.
  pack::PackWriterOptions packOptions;
  // Signs one written program (platform path) in place; raises hx::Error. Empty: unsigned.
  std::function<void(const std::string& program)> sign;
};

// Exit code: 0 built and checked, 1 the product tree is faulty (nothing
// written) or writing failed (what was written is removed again), 2 the
// folders cannot be used. The report goes to `out`; progress, warnings and
// errors to `err`. `platform.files` reads the tree and writes the folder.
int BuildSetupFolder(platform::Platform& platform, const BuildRequest& request, std::ostream& out, std::ostream& err);

// The seed of one pack of a build made with `seed`.
std::uint64_t PackSeed(std::uint64_t seed, const std::string& packName);

}  // namespace hx::setupkit
