/*
 * Checks the product count, then looks in the setup folder for the files the settings name, and
 * raises FatalError at the first required one that is missing. On the way it records which library
 * packs are there, per product and, merged, in element 0. The settings must be loaded before, and
 * setupFolder must end with a backslash because names are appended directly.
 */
#include "setup/check_setup_files.h"

#include "platform/error.h"
#include "util/fatal_error.h"
#include "setup/settings_reader.h"

namespace hx::setup {
namespace {

// The products would be taken from elements that do not exist.
void checkProductCount(const TSetupSettings& set) {
  const std::string count = std::to_string(set.ProductCount);
  if (!set.MultipleProducts && set.ProductCount != 1)
    throw FatalError("Invalid file setup.ini: ProductCount is " + count +
                " but MultipleProducts is not set. Setup aborted.");
  if (set.MultipleProducts && (set.ProductCount < 1 || set.ProductCount > kMaxProductCount))
    throw FatalError("Invalid file setup.ini: ProductCount is " + count + "; a set holds 1 to " +
                std::to_string(kMaxProductCount) + " products. Setup aborted.");
}

}  // namespace

void CheckSetupFiles(platform::FileSystem& files, const std::string& setupFolder, SetupFiles& state) {
  TSetupSettings& set = state.SetupSettings.at(0);
  // Comes first because the count bounds the loop over the products below.
  checkProductCount(set);
  const auto exists = [&](const std::string& name) { return files.fileExists(setupFolder + name); };

  if (!exists("readme.txt")) throw FatalError("Readme.txt not found. Setup aborted.");
  // A set of products can do without this file; a single product cannot.
  if (!set.MultipleProducts && !exists("history.txt")) throw FatalError("History.txt not found. Setup aborted.");

  // With FirstProduct 1 and ProductCount 3 this visits elements 1, 2 and 3.
  for (std::int32_t j = state.FirstProduct; j < state.FirstProduct + set.ProductCount; ++j) {
    TSetupSettings& product = state.SetupSettings.at(static_cast<std::size_t>(j));
    if (!exists(product.SharedPack)) throw FatalError(product.SharedPack + " not found. Setup aborted.");
    // Decides whether the source pack is required: at once with NoLibFiles, otherwise only when at
    // least one library pack is found for this product.
    bool hasLibraryPacks = set.NoLibFiles;
    if (!set.NoLibFiles) {
      for (int row = 0; row < kIDECount; ++row) {
        auto& ide = product.TargetIDEs[row];
        // A missing library pack is no error, only noted in its flag.
        ide.HasStdMULibPack = exists(ide.StdMULibPack);
        ide.HasComLibPack = exists(ide.ComLibPack);
        // Element 0 collects the flags: a row is true there as soon as one product has the pack,
        // and a later product without it does not reset it.
        set.TargetIDEs[row].HasStdMULibPack = set.TargetIDEs[row].HasStdMULibPack || ide.HasStdMULibPack;
        set.TargetIDEs[row].HasComLibPack = set.TargetIDEs[row].HasComLibPack || ide.HasComLibPack;
        hasLibraryPacks = hasLibraryPacks || ide.HasStdMULibPack || ide.HasComLibPack;
      }
    }
    if (hasLibraryPacks && !exists(product.SourcePack)) throw FatalError(product.SourcePack + " not found. Setup aborted.");
  }
}

}  // namespace hx::setup
