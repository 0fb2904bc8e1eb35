// The texts the install engine shows the user, in one place.
#pragma once

#include <string>

namespace hx::install {

// The destination page.
inline constexpr const char* kCreateFolderQuestion =
    "The directory does not exists. Do you want Setup to create it for you?";
inline constexpr const char* kCreateFolderRaised = "Error while creating directory.";
inline constexpr const char* kNotFullPath =
    "Please enter the full path of the destination folder, beginning with a drive letter and a backslash "
    "(for example C:\\Components) or with a network share (\\\\server\\share).";

// "Cannot create directory \"<path>\"": the destination page, and the
// installation of a product whose folder cannot be made.
inline std::string CannotCreateDirectory(const std::string& path) {
  return "Cannot create directory \"" + path + "\"";
}

// The confirmation that Cancel asks (the wizard's too).
inline constexpr const char* kExitSetupQuestion =
    "Setup is not complete. If you quit now, the program will not be installed.\r"
    "You may run the Setup program again next time to complete the installation.\r"
    "Exit Setup?";
// Follows the message of a pack that cannot be unpacked.
inline constexpr const char* kPossiblyCorrupted = ". Possibly data file is missed or corrupted.";

}  // namespace hx::install
