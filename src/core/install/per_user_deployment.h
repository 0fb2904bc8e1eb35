// A product deployed for every user of a machine. A deployment tool runs
// setup as SYSTEM, which has no environment of its own: the elevated run
// installs the files and the machine-wide parts, writes a record of what
// each user's IDEs get, and registers a per-user step with Active Setup.
// Windows starts the step (the uninstaller's copy below Common Files with
// /PERUSER) in each user's session at their next logon; it puts the library
// into that user's IDEs and records that in the user's own log. Removing the
// product deletes the record and makes the Active Setup entry newer, so that
// each user's next logon takes the registration out again.
#pragma once

#include <string>
#include <vector>

#include "install/install_context.h"
#include "platform/platform.h"
#include "uninstall/command_line.h"

namespace hx::install {

// One environment of one product, as the step registers it for a user.
struct PerUserEntry {
  int row = 0;
  std::string destDir;  // the product's folder
  std::string libFolder;
  std::string productName;
  std::string designTimePackage, designTimePackage64;
  bool removeFromPalette = false;
  std::string palettePage, componentName;
};

struct PerUserRecord {
  std::string productName, productVersion;
  std::vector<PerUserEntry> entries;
};

// The record's sections: the product, then one per entry, from 1.
inline constexpr const char* kPerUserProductSection = "Product";
inline std::string PerUserEnvironmentSection(std::size_t number) { return "Environment" + std::to_string(number); }

std::string FormatPerUserRecord(const PerUserRecord& record);
// A file that cannot be read is a record without entries.
PerUserRecord ReadPerUserRecord(platform::FileSystem& files, const std::string& file);

// Whether a run here could register the step: it keeps its uninstaller
// below Common Files, which only an elevated run can write.
bool PerUserDeploymentPossible(platform::Platform& platform);

// The run installs into environments, none of which is the running user's,
// and keeps its uninstaller below Common Files (it runs elevated).
bool PerUserDeploymentWanted(InstallContext& context);

// After every product is installed: the step's program and the record in
// their folder below Common Files, then the Active Setup entry, both in the
// run's log. Raises FatalError with setup's message when they cannot be
// written.
void RegisterPerUserStep(InstallContext& context);

// uninstall.exe /PERUSER, in a user's own session: takes out what this
// user's earlier run of the step registered, then registers the record's
// environments (none when the product was removed).
uninstall::UninstallExitCode RunPerUserStep(platform::Platform& platform);

}  // namespace hx::install
