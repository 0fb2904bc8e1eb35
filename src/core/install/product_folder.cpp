/*
 * Works out a product's folder from the run's state and choices alone, touching no disk.
 */
#include "install/product_folder.h"

#include "util/text.h"

namespace hx::install {

std::string ProductFolder(const InstallContext& context, const setup::TSetupSettings& product) {
  if (!context.state.SetupSettings.at(0).MultipleProducts) return context.state.DestDir;
  return text::withTrailingBackslash(context.choices.destination) +
         text::namePart(text::withoutTrailingBackslash(product.DefaultDir));
}

}  // namespace hx::install
