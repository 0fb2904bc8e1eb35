/*
 * Checks the loaded settings against the setup folder before a run goes on, and notes which
 * library packs are there. The product count comes first because the loop over the products
 * indexes by it, then the upgrade code, then the files. Element 0 holds the settings that apply to
 * the whole run and collects the pack flags of all products checked. The settings must be loaded
 * before, as PrepareRun does.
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

std::optional<std::string> UpgradeCodeRefusal(const std::string& code) {
  if (code.size() > kMaxUpgradeCodeLength)
    return "UpgradeCode is " + std::to_string(code.size()) + " characters long; it may have at most " +
           std::to_string(kMaxUpgradeCodeLength) + ".";
  for (const char c : code) {
    // True for digits as well. The ranges are written out so that the result does not depend on
    // the locale.
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (letter || c == '.' || c == '-' || c == '_' || c == '{' || c == '}') continue;
    // char may be signed: without the cast the byte 233 would be reported as -23.
    const auto byte = static_cast<unsigned char>(c);
    // Only 33 to 126 can be shown as they are; a tab is reported as "the byte 9".
    const std::string shown = c == ' '                   ? std::string("a blank")
                              : byte > 32 && byte < 127 ? std::string("the character ") + c
                                                        : "the byte " + std::to_string(byte);
    return "UpgradeCode " + std::string("\"") + code + "\" holds " + shown +
           "; it may hold only the letters A to Z, digits and . - _ { }.";
  }
  return std::nullopt;
}

void CheckSetupFiles(platform::FileSystem& files, const std::string& setupFolder, SetupFiles& state) {
  TSetupSettings& set = state.SetupSettings.at(0);
  checkProductCount(set);
  // Compared with every installed entry's value: a code setup could not
  // write or compare alike would remove the wrong release, or none.
  if (!set.UpgradeCode.empty())
    if (const auto refusal = UpgradeCodeRefusal(set.UpgradeCode))
      throw FatalError("Invalid file setup.ini: " + *refusal + " Setup aborted.");
  // The name is appended as it stands, so setupFolder must end with a separator.
  const auto exists = [&](const std::string& name) { return files.fileExists(setupFolder + name); };

  if (!exists("readme.txt")) throw FatalError("Readme.txt not found. Setup aborted.");
  if (!set.MultipleProducts && !exists("history.txt")) throw FatalError("History.txt not found. Setup aborted.");

  for (std::int32_t j = state.FirstProduct; j < state.FirstProduct + set.ProductCount; ++j) {
    TSetupSettings& product = state.SetupSettings.at(static_cast<std::size_t>(j));
    if (!exists(product.SharedPack)) throw FatalError(product.SharedPack + " not found. Setup aborted.");
    // With NoLibFiles no library pack is looked for, yet the source pack is still required:
    // starting at true makes the test at the end of the loop demand it.
    bool hasLibraryPacks = set.NoLibFiles;
    if (!set.NoLibFiles) {
      for (int row = 0; row < kIDECount; ++row) {
        auto& ide = product.TargetIDEs[row];
        ide.HasStdMULibPack = exists(ide.StdMULibPack);
        ide.HasComLibPack = exists(ide.ComLibPack);
        // Or-ed, so that one product with the pack is enough for element 0, whatever later
        // products lack. A missing library pack is no error in itself.
        set.TargetIDEs[row].HasStdMULibPack = set.TargetIDEs[row].HasStdMULibPack || ide.HasStdMULibPack;
        set.TargetIDEs[row].HasComLibPack = set.TargetIDEs[row].HasComLibPack || ide.HasComLibPack;
        hasLibraryPacks = hasLibraryPacks || ide.HasStdMULibPack || ide.HasComLibPack;
      }
    }
    // A product without a single library pack passes without its source pack, unless NoLibFiles is
    // set.
    if (hasLibraryPacks && !exists(product.SourcePack)) throw FatalError(product.SourcePack + " not found. Setup aborted.");
  }
}

}  // namespace hx::setup
