#include "install/finish_steps.h"

namespace hx::install {

void FinishSetup(TFormProgress&, const FinishChoices&) {}
void FinishProduct(TFormProgress&, const setup::TSetupSettings&, const FinishChoices&) {}

}  // namespace hx::install
