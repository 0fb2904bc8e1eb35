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

// Full paths the destination page still refuses: each names the folder and
// what is wrong with it.
inline std::string CannotUseFolder(const std::string& path, const std::string& reason) {
  return "The folder " + path + " cannot be used: " + reason;
}
inline std::string DevicePathRefused(const std::string& path, const std::string& prefix) {
  return CannotUseFolder(path, "a path beginning with " + prefix +
                                   " reaches devices and names that Windows otherwise refuses.");
}
inline std::string DriveRootRefused(const std::string& path) {
  return CannotUseFolder(path, "it is the root of a drive.");
}
inline std::string ShareRootRefused(const std::string& path) {
  return CannotUseFolder(path, "it is the root of a network share.");
}
inline std::string EmptyNameRefused(const std::string& path) {
  return CannotUseFolder(path, "it has two backslashes in a row.");
}
inline std::string DotPartRefused(const std::string& path, const std::string& part) {
  return CannotUseFolder(path, "\"" + part + "\" is not a folder name; write the path without \".\" and \"..\".");
}
inline std::string TrailingDotRefused(const std::string& path, const std::string& name) {
  return CannotUseFolder(path, "the name \"" + name + "\" ends with a dot, which Windows drops.");
}
inline std::string TrailingSpaceRefused(const std::string& path, const std::string& name) {
  return CannotUseFolder(path, "the name \"" + name + "\" ends with a space, which Windows drops.");
}
inline std::string ReservedNameRefused(const std::string& path, const std::string& name) {
  return CannotUseFolder(path, name + " is a name Windows reserves for a device.");
}
inline std::string ForbiddenCharacterRefused(const std::string& path, char character) {
  return CannotUseFolder(path, std::string("a folder name cannot contain the character ") + character + ".");
}
inline std::string ControlCharacterRefused(const std::string& path) {
  return CannotUseFolder(path, "a folder name cannot contain control characters.");
}
inline std::string WindowsFolderRefused(const std::string& path, const std::string& windowsFolder) {
  return CannotUseFolder(path, "Setup does not install into the Windows folder " + windowsFolder +
                                    " or its subfolders.");
}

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
