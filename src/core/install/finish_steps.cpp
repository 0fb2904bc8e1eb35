/*
 * Opens the readme once, then takes the run's ticked products through their closing steps one by
 * one. Both functions work on the context that the progress object holds. Registering help may
 * move its DestDir to a product's folder, which is why the readme comes first. A failure there
 * does not raise but sets EndRequested, so it has to be tested after each such call.
 */
#include "install/finish_steps.h"

#include "install/product_registration.h"
#include "util/text.h"

namespace hx::install {
namespace {

// The system's editor by full path, started in the system folder with the
// document's full path: nothing lying in the destination, which its users
// may write, is started or loaded in its place.
void showDocument(InstallContext& context, const std::string& name, std::uintptr_t owner) {
  const std::string system = text::withTrailingBackslash(context.platform.system.systemFolder());
  context.platform.shell.open(system + "notepad.exe",
                              text::quoted(text::withTrailingBackslash(context.state.DestDir) + name), system,
                              platform::ShowWindow::Normal, owner);
}

}  // namespace

void FinishSetup(TFormProgress& progress, const FinishChoices& choices) {
  auto& context = progress.Context();
  auto& state = context.state;
  if (choices.readme)
    showDocument(context, "readme.txt", choices.owner);
  const auto& run = context.runSettings();
  const int count = run.MultipleProducts ? run.ProductCount : 1;
  for (int j = state.FirstProduct; j < state.FirstProduct + count; ++j) {
    if (run.MultipleProducts) {
      // Ticks count from 0, settings elements from FirstProduct: with FirstProduct 1, element 3
      // looks up tick 2. A product beyond the end of the list counts as not ticked.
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
  // The text is run-wide, so a set shows it again for each installed product.
  if (!run.FinalMessage.empty())
    context.platform.boxes.show(platform::BoxKind::Information, run.FinalMessage, platform::Buttons::Ok);
  if (choices.help) {
    progress.InstallHelpForSelectedIDEs(product);
    if (progress.EndRequested()) return;
  }
  if (!run.MultipleProducts && choices.history)
    showDocument(context, "history.txt", choices.owner);
  if (product.AssociationEnabled) RegisterFileAssociation(context, product);
}

}  // namespace hx::install
