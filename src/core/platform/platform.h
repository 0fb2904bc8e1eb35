// The set of platform services handed to the system's logic.
#pragma once

#include "platform/file_system.h"
#include "platform/message_boxes.h"
#include "platform/processes.h"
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
  // The running programs; none where the system cannot tell (setup then
  // finds no file in use before it writes).
  Processes* processes = nullptr;
};

}  // namespace hx::platform
