// The set of platform services handed to the system's logic.
#pragma once

#include "platform/file_system.h"
#include "platform/message_boxes.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system.h"

namespace hx::platform {

struct Platform {
  FileSystem& files;
  RegistryBackend& registry;
  Shell& shell;
  MessageBoxes& boxes;
  System& system;
};

}  // namespace hx::platform
