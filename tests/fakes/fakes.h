// All fakes together, wired into one Platform.
#pragma once

#include "fake_file_system.h"
#include "fake_message_boxes.h"
#include "fake_registry.h"
#include "fake_shell.h"
#include "fake_system.h"
#include "platform/platform.h"

namespace hx::fakes {

struct FakePlatform {
  FakeFileSystem files;
  FakeRegistry registry;
  FakeShell shell;
  FakeMessageBoxes boxes;
  FakeSystem system;
  platform::Platform platform{files, registry, shell, boxes, system};
};

}  // namespace hx::fakes
