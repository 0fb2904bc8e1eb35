/*
 * Walks the catalogue row by row and prints one line for each, asking setup's own detection
 * functions instead of repeating their rules. Without a registry a line ends after the key that
 * belongs to the row.
 */
#include "ides_report.h"

#include <iomanip>

#include "setup/ide_catalogue.h"
#include "setup/ide_detection.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

// Adds no separator after HKCU, so the path has to begin with a backslash.
std::string userKey(const std::string& path) { return "HKCU" + text::withoutTrailingBackslash(path); }

std::string joined(const std::vector<std::string>& keys) {
  std::string out;
  // Two keys \A and \B read "HKCU\A or HKCU\B".
  for (const auto& key : keys) out += (out.empty() ? "" : " or ") + userKey(key);
  return out;
}

}  // namespace

void PrintIDEs(platform::RegistryBackend* registry, std::ostream& out) {
  const auto& catalogue = setup::IDECatalogue();
  setup::TSetupSettings element0;
  setup::FillCatalogue(element0.TargetIDEs);
  if (!registry) out << "no registry on this system: the catalogue without detection\n";
  for (int row = 0; row < setup::kIDECount; ++row) {
    const auto& ide = catalogue[static_cast<std::size_t>(row)];
    // setw holds for one item only, but left stays in force, so right is restored for the next
    // row's number.
    out << std::setw(2) << row << "  " << std::left << std::setw(4) << ide.ShortName << std::right << "  "
        << ide.IDEName << ": ";
    if (!registry) {
      out << "key " << userKey(setup::MakerRoot(row) + ide.RegistryKey) << "\n";
      continue;
    }
    // The same calls as the environments page makes.
    const auto found = setup::FoundInstalledKey(*registry, ide.RegistryKey);
    out << (found ? "installed, key " + userKey(*found)
                  : "not installed, no key " + joined(setup::InstalledKeys(ide.RegistryKey)));
    const std::string rootDir = setup::GetIDERootDir(*registry, element0, row);
    out << ", RootDir " << (rootDir.empty() ? "none" : rootDir);
    if (ide.Win64)
      out << ", Known Packages x64 " << (setup::HasIDE64PackageList(*registry, row) ? "present" : "absent");
    out << "\n";
  }
}

}  // namespace hx::setupkit
