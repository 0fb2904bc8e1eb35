// What one confirmation of the destination page did, so that confirming the
// page again can take it back before registering the new folder.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "install/kept_uninstaller.h"
#include "platform/registry.h"
#include "uninstlog/change_journal.h"
#include "uninstlog/run_backup.h"

namespace hx::install {

struct ConfirmedDestination {
  std::string folder;         // the destination as confirmed
  bool created = false;       // setup made the folder
  std::string logFile;
  std::optional<std::string> earlierLog;  // the log's bytes before, when there was one
  // When setup made the folder: every folder it made for it, parents first.
  std::vector<std::string> foldersOnTheWay;
  // The Add/Remove Programs entry's own uninstaller and log, when the run
  // can write where only administrators can.
  std::optional<KeptUninstaller> kept;
  // Parent keys the registration's keys were made in that were not there
  // before (the log records only the keys themselves), parents first.
  std::vector<std::pair<platform::RootKey, std::string>> keysOnTheWay;
  // The files copied in, keys created and values written, as recorded.
  uninstlog::ChangeJournal changes;
  // The files the run wrote over and the counts it changed, as they were.
  std::optional<uninstlog::RunBackup> backup;
};

}  // namespace hx::install
