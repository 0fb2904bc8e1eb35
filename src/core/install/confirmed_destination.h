// What one confirmation of the destination page did, so that confirming the
// page again can take it back before registering the new folder.
#pragma once

#include <cstdint>
#include <string>

#include "uninstlog/change_journal.h"

namespace hx::install {

struct ConfirmedDestination {
  std::string folder;         // the destination as confirmed
  bool created = false;       // setup made the folder
  std::string logFile;
  std::int64_t earlierLogLength = -1;  // the log's length before; -1: there was none
  char earlierLogKind = 0;             // its first byte, which the writer may have marked
  // The files copied in, keys created and values written, as recorded.
  uninstlog::ChangeJournal changes;
};

}  // namespace hx::install
