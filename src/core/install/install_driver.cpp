/*
 * Defines TFormProgress so that construction binds the context and view, its operations do
 * nothing, and a close is never refused.
 */
#include "install/install_driver.h"

namespace hx::install {

TFormProgress::TFormProgress(InstallContext& context, ProgressView& view) : context_(context), view_(view) {}
void TFormProgress::RunInstallation() {}
void TFormProgress::CancelBtnClick() {}
bool TFormProgress::FormClose() { return true; }
void TFormProgress::InstallHelpForSelectedIDEs(const setup::TSetupSettings&) {}

}  // namespace hx::install
