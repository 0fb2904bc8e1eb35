// Finding the development environments installed on the machine. The
// registry is read as setup, a 32-bit program, sees it.
#pragma once

#include <string>

#include "platform/registry.h"
#include "setup/setup_settings.h"

namespace hx::setup {

// Whether the environment's key exists under the current user; a registry
// failure counts as not installed.
bool IsIDEInstalled(platform::RegistryBackend& registry, const std::string& registryKey);

// The environment's RootDir under the local machine, without a trailing
// backslash; empty when absent or when the registry fails.
std::string GetIDERootDir(platform::RegistryBackend& registry, const TSetupSettings& element0, int row);

}  // namespace hx::setup
