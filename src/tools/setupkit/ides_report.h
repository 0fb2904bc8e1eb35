// `setupkit ides`: the catalogue of environments, and on a machine with a
// registry each one as setup's detection sees it, for support questions of
// the kind "setup does not find my IDE".
#pragma once

#include <ostream>

#include "platform/registry.h"

namespace hx::setupkit {

// One line per catalogue row. With a registry: whether the row counts as
// installed for the current user and by which key, its RootDir and whether
// its 64-bit IDE's package list exists. Without one: the catalogue only.
void PrintIDEs(platform::RegistryBackend* registry, std::ostream& out);

}  // namespace hx::setupkit
