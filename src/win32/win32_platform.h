// The Win32 implementations bundled as one Platform.
#pragma once

#include "platform/platform.h"
#include "win32_file_system.h"
#include "win32_message_boxes.h"
#include "win32_processes.h"
#include "win32_registry.h"
#include "win32_shell.h"
#include "win32_system.h"

namespace hx::win32 {

struct Win32Platform {
  Win32FileSystem files;
  Win32Registry registry;
  Win32Shell shell;
  Win32MessageBoxes boxes;
  Win32System system;
  Win32Processes processes;
  platform::Platform platform{files, registry, shell, boxes, system, &processes};
};

}  // namespace hx::win32
