// Writing a one-file setup: the bootstrapper program with a setup folder
// packed behind it and the trailer that finds it.
#pragma once

#include <cstdint>
#include <string>

#include "pack/pack_writer.h"
#include "platform/file_system.h"

namespace hx::onefile {

struct OneFileRequest {
  std::string bootstrapper;  // the program, unsigned: the one file is signed as a whole
  std::string setupFolder;   // with a trailing backslash
  std::string productName;   // shown while the folder is unpacked
  std::string output;
  // Seed and threads of the pack; its files are stored where they are
  // packs already (storeIncompressible is set).
  pack::PackWriterOptions packOptions;
};

struct OneFileSummary {
  std::int64_t folderBytes = 0;        // the files of the setup folder
  std::int64_t bootstrapperBytes = 0;
  std::int64_t fileBytes = 0;          // the one file
};

// Raises hx::Error (a signed bootstrapper, a folder the pack cannot hold, a
// failed write); nothing of the output or its pack stays then.
OneFileSummary writeOneFile(platform::FileSystem& files, const OneFileRequest& request);

}  // namespace hx::onefile
