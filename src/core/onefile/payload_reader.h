// Reading a one-file setup's own program: finding the setup folder's pack
// behind the bootstrapper, vouching for it, and unpacking it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "util/error.h"

namespace hx::onefile {

// The program does not carry an intact setup folder; the text says what is
// wrong, as the end of a sentence ("its setup folder was changed ...").
class DamagedProgram : public hx::Error {
 public:
  using hx::Error::Error;
};

struct PayloadPlace {
  std::int64_t offset = 0;
  std::int64_t size = 0;
  std::string productName;
};

// Finds the pack and checks the trailer's digest over it, before anything
// of it is used. Raises DamagedProgram.
PayloadPlace findPayload(platform::File& program);

// Unpacks the pack at `place` of `program` below `folder` (which exists,
// with a trailing backslash); `progress` after each file. A pack that
// cannot be read raises DamagedProgram, a file that cannot be written
// PlatformError with its text (a full disk names the file).
void unpackPayload(std::unique_ptr<platform::File> program, const PayloadPlace& place, platform::FileSystem& files,
                   const std::string& folder, const std::function<void(std::int64_t done, std::int64_t total)>& progress);

}  // namespace hx::onefile
