/*
 * Raises Error when the logo file is missing, without looking at the picture's contents.
 */
#include "run/background_view.h"

#include "util/error.h"

namespace hx::run {

void LogoFileCheck::LoadLogo(const std::string& path) {
  if (!files_.fileExists(path))
    throw Error("Cannot open file \"" + path + "\". The system cannot find the file specified.");
}

}  // namespace hx::run
