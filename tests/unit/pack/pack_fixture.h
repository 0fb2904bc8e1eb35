// A fake machine with a pack writer and the unpacker wired to it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fakes.h"
#include "pack/pack_writer.h"
#include "pack/unpack_archive.h"
#include "recording_log.h"
#include "util/text.h"

namespace hx::pack::testing {

inline PackItem fileItem(std::string name, std::string path, std::string contents) {
  return PackItem{std::move(name), std::move(path), false, "", std::move(contents)};
}
inline PackItem folderItem(std::string name, std::string path) {
  return PackItem{std::move(name), std::move(path), true, "", std::nullopt};
}

class PackFixture : public ::testing::Test {
 protected:
  static constexpr const char* kPack = "C:\\p.pak";
  static constexpr const char* kDest = "C:\\out";

  PackFixture() { files.addFolder(kDest); }

  UnpackServices services() {
    UnpackServices s{files, system, &log, build::kPackPassphrase, {}};
    s.threads = threads;
    return s;
  }

  PackSummary makePack(const std::vector<PackItem>& items, PackWriterOptions options = {}) {
    if (!options.seed) options.seed = 42;
    return writePack(files, kPack, items, options);
  }

  void unpack(bool logChanges = true, const ProgressCallback& progress = {}, int stepIndex = 0, int stepCount = 1) {
    UnpackArchive(services(), kPack, kDest, progress, stepIndex, stepCount, logChanges);
  }

  // The message of the failure of `action`, or "" when it succeeded.
  template <class F>
  static std::string failure(F&& action) {
    try {
      action();
    } catch (const hx::Error& e) {
      return e.what();
    }
    return "";
  }

  // Files below the destination with their contents, by path relative to it.
  std::map<std::string, std::string> writtenFiles() {
    std::map<std::string, std::string> out;
    for (const auto& p : files.allPaths())
      if (p.rfind("C:\\out\\", 0) == 0 && files.fileExists(p)) out[p.substr(7)] = files.contents(p);
    return out;
  }
  std::vector<std::string> writtenFolders() {
    std::vector<std::string> out;
    for (const auto& p : files.allPaths())
      if (p.rfind("C:\\out\\", 0) == 0 && files.folderExists(p)) out.push_back(p.substr(7));
    return out;
  }
  // Everything that is neither the pack, the root nor inside the destination.
  std::vector<std::string> outsideDestination() {
    std::vector<std::string> out;
    for (const auto& p : files.allPaths())
      if (p != "C:\\" && p != kPack && p != kDest && p.rfind("C:\\out\\", 0) != 0) out.push_back(p);
    return out;
  }

  // Decoding on the calling thread unless a test asks for more.
  unsigned threads = 1;
  fakes::FakeFileSystem files;
  fakes::FakeSystem system;
  RecordingLog log{files};
};

}  // namespace hx::pack::testing
