// The fixture of the setup.exe tests: a machine prepared with six environments.
#pragma once

#include <gtest/gtest.h>

#include "setup_folder.h"

namespace hx::e2e {

class SetupProgram : public ::testing::Test {
 protected:
  void SetUp() override { prepareMachine(p); }
  win32::Win32Platform p;
};

}  // namespace hx::e2e
