// All fakes together, wired into one Platform.
#pragma once

#include "fake_file_system.h"
#include "fake_message_boxes.h"
#include "fake_processes.h"
#include "fake_registry.h"
#include "fake_shell.h"
#include "fake_system.h"
#include "platform/platform.h"

namespace hx::fakes {

struct FakePlatform {
  // A killed process stops changing files and keys alike (Faults::endOnCall).
  FakePlatform() {
    files.faults.shareEnd(registry.faults);
    files.faults.shareEnd(registry.view64().faults);
  }
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  FakeFileSystem files;
  FakeRegistry registry;
  FakeShell shell;
  FakeMessageBoxes boxes;
  FakeSystem system;
  FakeProcesses processes;
  platform::Platform platform{files, registry, shell, boxes, system, &processes};
};

}  // namespace hx::fakes
