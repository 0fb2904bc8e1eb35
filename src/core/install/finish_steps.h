// The wizard's last page without the page: the readme, and per installed
// product the final message, help, history and file association.
#pragma once

#include <cstdint>

#include "install/install_engine.h"
#include "setup/setup_settings.h"

namespace hx::install {

struct FinishChoices {
  bool readme = true;    // open readme.txt in the text editor
  bool history = true;   // open history.txt in the text editor
  bool help = true;      // "Install help files into IDE"
  std::uintptr_t owner = 0;  // the window that owns the editor windows
};

// Every product of the run that was installed, in order. Stops when help
// registration ends setup (the error box has been shown).
void FinishSetup(TFormProgress& progress, const FinishChoices& choices);
void FinishProduct(TFormProgress& progress, const setup::TSetupSettings& product, const FinishChoices& choices);

}  // namespace hx::install
