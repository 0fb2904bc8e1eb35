// Finding the development environments installed on the machine. The
// registry is read as setup, a 32-bit program, sees it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "setup/setup_settings.h"

namespace hx::setup {

// The keys below HKEY_CURRENT_USER, in the order tried, whose presence makes
// the environment count as installed.
std::vector<std::string> InstalledKeys(const std::string& registryKey);

// The first of InstalledKeys that exists; nothing when none does or the
// registry fails.
std::optional<std::string> FoundInstalledKey(platform::RegistryBackend& registry, const std::string& registryKey);

// Whether one of InstalledKeys exists; a registry failure counts as not
// installed.
bool IsIDEInstalled(platform::RegistryBackend& registry, const std::string& registryKey);

// The environment's RootDir under the local machine, without a trailing
// backslash; empty when absent or when the registry fails.
std::string GetIDERootDir(platform::RegistryBackend& registry, const TSetupSettings& element0, int row);

// Whether the environment's 64-bit IDE keeps its package list ("Known
// Packages x64") in the current user's area where setup registers packages.
bool HasIDE64PackageList(platform::RegistryBackend& registry, int row);

}  // namespace hx::setup
