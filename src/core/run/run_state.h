// The state one run of setup shares between its parts: the settings as read
// and what the run decides on top of them. The program holds exactly one;
// tests and setupkit make their own.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "run/previous_releases.h"
#include "setup/environment_list.h"
#include "setup/setup_settings.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::run {

struct RunState : setup::SetupFiles {
  // Per catalogue row: RootDir read before the first page, Selected on the
  // environments page.
  setup::IDEChoices IDEs{};
  bool WarnNoIDEFound = false;  // until the wizard first appears
  // Environments were offered and none is this user's (a build machine, a
  // run as SYSTEM): an elevated run registers the library for each user at
  // their next logon.
  bool NoIDEDetected = false;
  // The previous installation's folder, or else Program Files with a
  // trailing backslash: where Browse opens.
  std::string PreviousInstallDir;
  // The chosen folder; while a product of a set is installed, its own folder.
  std::string DestDir;
  // The installed releases of the product line ([Main] UpgradeCode).
  PreviousReleases Releases;
  // The folder proposed when the older releases stay (/KEEPPREVIOUS): the
  // proposal without theirs, since two releases in one folder would share
  // one log.
  std::string DestDirBesideReleases;
  std::int32_t ProductsToInstall = 0;
  std::unique_ptr<uninstlog::THXMakeUninstallLog> UninstallLog;
  // The files this run unpacked, by upper-cased path, of the kinds the run
  // edits afterwards (the C++Builder projects): a file of the user's that
  // lies in the destination is never edited.
  std::set<std::string> UnpackedProjects;
};

}  // namespace hx::run
