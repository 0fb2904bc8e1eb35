// `setupkit build --single-file`: the finished setup folder carried behind
// the one-file program, written as one program and signed as a whole.
#pragma once

#include <ostream>
#include <string>

#include "platform/platform.h"
#include "setup_folder_build.h"

namespace hx::setupkit {

// The bootstrapper, taken from the programs folder beside setup.exe.
inline constexpr const char* kOneFileProgram = "onefile.exe";

// Writes `output` (a platform path) from the setup folder `request.outFolder`
// built before; signs it with `request.sign`. Exit code: 0 written, 1 it
// could not be (nothing of it stays; the folder does).
int BuildOneFile(platform::Platform& platform, const BuildRequest& request, const std::string& output,
                 std::ostream& out, std::ostream& err);

}  // namespace hx::setupkit
