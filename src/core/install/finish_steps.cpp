#include "install/finish_steps.h"

#include "install/accept_destination.h"

namespace hx::install {

void FinishSetup(TFormProgress& progress, const FinishChoices& choices) {
  auto& context = progress.Context();
  auto& state = context.state;
  if (choices.readme)
    context.platform.shell.open("notepad.exe", "readme.txt", state.DestDir, platform::ShowWindow::Normal,
                                choices.owner);
  const auto& run = context.runSettings();
  const int count = run.MultipleProducts ? run.ProductCount : 1;
  for (int j = state.FirstProduct; j < state.FirstProduct + count; ++j) {
    if (run.MultipleProducts) {
      const auto position = static_cast<std::size_t>(j - state.FirstProduct);
      const auto& checked = context.choices.productsChecked;
      if (position >= checked.size() || !checked[position]) continue;
    }
    FinishProduct(progress, state.SetupSettings.at(j), choices);
    if (progress.EndRequested()) return;
  }
}

void FinishProduct(TFormProgress& progress, const setup::TSetupSettings& product, const FinishChoices& choices) {
  auto& context = progress.Context();
  const auto& run = context.runSettings();
  if (!run.FinalMessage.empty())
    context.platform.boxes.show(platform::BoxKind::Information, run.FinalMessage, platform::Buttons::Ok);
  if (choices.help) {
    progress.InstallHelpForSelectedIDEs(product);
    if (progress.EndRequested()) return;
  }
  if (!run.MultipleProducts && choices.history)
    context.platform.shell.open("notepad.exe", "history.txt", context.state.DestDir, platform::ShowWindow::Normal,
                                choices.owner);
  if (product.AssociationEnabled) RegisterFileAssociation(context, product);
}

}  // namespace hx::install
