// The uninstaller that the Add/Remove Programs entry starts, and the log it
// carries out, kept below the Common Files folder, where only administrators
// can write. The installation folder is often one every user may change
// (C:\Components\...), and the entry's uninstaller runs elevated: what it
// starts and what it reads must not be something a standard user put there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace hx::install {

struct KeptUninstaller {
  std::string folder;   // with a trailing backslash
  std::string logFile;  // folder + "uninstall.log"
  // The kept log's bytes before this run, when there was one.
  std::optional<std::string> earlierLog;
  // The bytes both logs started this run with: the kept log's when there
  // was one (the installation folder's copy may have been changed since),
  // else the installation folder's.
  std::optional<std::string> base;
  // The folders made for it, parents first.
  std::vector<std::string> foldersMade;
};

// <Common Files>\<publisher>\<product>\, the product's name made a valid
// folder name.
std::string KeptUninstallerFolder(const std::string& commonFiles, const std::string& productName);

// Makes the folder for the product. Nothing when the run cannot write there
// (not elevated: then the installation folder is the user's own and its
// uninstaller is enough) or the system does not tell where it is.
std::optional<KeptUninstaller> MakeKeptUninstallerFolder(platform::Platform& platform, const std::string& productName);

// An uninstaller that has just ended leaves its batch file to delete it,
// its log and perhaps its folder a few seconds later; an installation into
// the same folder waits for that (about 20 seconds at most), or the batch
// file would take the new uninstaller and log along. False when it is still
// there.
bool WaitForEndedUninstall(platform::Platform& platform, const std::string& folder);

// Takes the kept pair's part of a run back: its log as it was before (or
// none), and the folders made for it when nothing is left in them.
void PutKeptBack(platform::FileSystem& files, const KeptUninstaller& kept);

}  // namespace hx::install
