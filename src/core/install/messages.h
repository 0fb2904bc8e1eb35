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
// An installed release of the product line that the run was to remove
// first and could not: `why` says what went wrong with which program, the
// rest how to remove it by hand. `entryKey` is the Add/Remove Programs
// entry's full key.
inline std::string ReleaseNotRemoved(const std::string& release, const std::string& why, const std::string& product,
                                     const std::string& displayName, const std::string& entryKey,
                                     const std::string& quietUninstall) {
  std::string text = "Setup could not remove " + release + ", which this release replaces: " + why +
                     " Nothing of " + product + " was installed.\r\n\r\nRemove " + release +
                     " by hand: in Add/Remove Programs (the entry \"" + displayName + "\", key HKEY_LOCAL_MACHINE\\" +
                     entryKey + ")";
  if (!quietUninstall.empty()) text += " or, as an administrator, with " + quietUninstall;
  return text + "; then run Setup again. Setup aborted.";
}
// A newer release of the product line is installed: nothing is changed.
inline std::string NewerReleaseInstalled(const std::string& release, const std::string& product) {
  return release + " is installed, a newer release than " + product +
         ". Setup changed nothing. To install this release all the same, remove " + release +
         " first, or run Setup without /SILENT and /VERYSILENT and let it replace the newer release.";
}
// The wizard's question when a newer release is installed.
inline std::string ReplaceNewerQuestion(const std::string& release, const std::string& product) {
  return release + " is installed, a newer release than " + product + ".\r\n\r\nDo you want Setup to remove " +
         release + " and install " + product + " in its place? If you choose No, Setup changes nothing.";
}
// What the progress window says while an earlier release is removed.
inline std::string RemovingRelease(const std::string& release) { return "Removing " + release + "..."; }

// Follows the message of a pack that cannot be unpacked.
inline constexpr const char* kPossiblyCorrupted = ". Possibly data file is missed or corrupted.";

}  // namespace hx::install
