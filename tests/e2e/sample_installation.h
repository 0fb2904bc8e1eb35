// A sample installation as setup leaves it: files, nested folders, keys it
// created, values it changed or extended, a file association, and the
// uninstall.log recording all of it. Later changes by "other programs"
// (an unrecorded file, a subkey, a list entry) are made too, so that a test
// can see they survive.
#pragma once

#include <string>
#include <vector>

#include "win32_platform.h"

namespace hx::e2e {

struct SampleInstallation {
  std::string name;          // a distinct name per case: keys and folders below it
  std::string root;          // C:\HxE2E\<name>\  (exists before "setup")
  std::string installDir;    // created by setup, with trailing backslash
  std::string sharedDir;     // created by setup, later holds a user's file
  std::string userFile;      // unrecorded, must stay
  std::string productKey;    // HKCU, created by setup
  std::string libraryKey;    // HKCU, existed before
  std::string searchPathBefore, searchPathAfterOthers;
  std::string assocExt;      // HKCR key that existed before, default value changed
  std::string assocProgId;   // HKCR key created by setup
  std::vector<std::string> recordedFiles;
  std::vector<std::string> recordedFolders;  // besides installDir
  std::string productCaptionPrefix;          // "Halvex Grid 2.5 (Installation Date: "
};

// Lays the installation out on the running (Wine) machine. `uninstaller` is
// copied in as uninstall.exe and recorded like setup records it.
SampleInstallation prepareSampleInstallation(win32::Win32Platform& p, const std::string& name,
                                             const std::string& uninstaller);

// Human-readable state of everything the installation touched.
std::vector<std::string> describeState(win32::Win32Platform& p, const SampleInstallation& s);

}  // namespace hx::e2e
