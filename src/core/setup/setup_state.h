// The state one run of setup shares between its parts. The program holds
// exactly one; tests make their own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "setup/setup_settings.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::setup {

struct SetupState {
  // Element 0 is setup.ini; in a set, elements 1..ProductCount the products.
  std::vector<TSetupSettings> SetupSettings;
  std::int32_t FirstProduct = 0;
  std::string DestDir;
  bool WarnNoIDEFound = false;
  std::unique_ptr<uninstlog::THXMakeUninstallLog> UninstallLog;
};

}  // namespace hx::setup
