/*
 * Runs setup's own preparation on a setup folder and reports what setup would install from it,
 * without installing. CheckSetupFolder tests the required files, then lets PrepareRun fill one
 * RunState and return the environment list; the printing and warning helpers read these, so they
 * must come after it. An Error ends the check with 1, while warnings leave the result at 0.
 */
#include "check_report.h"

#include <set>

#include "build_settings.h"
#include "pack/pack_reader.h"
#include "platform/error.h"
#include "run/prepare_run.h"
#include "setup/environment_list.h"
#include "setup/named_packages.h"
#include "setup/startup.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

using run::RunState;
using setup::TSetupSettings;

// The space belongs to the version: "Tool" with "2.1" gives "Tool 2.1", and without a version the
// name stands alone.
std::string title(const TSetupSettings& s) {
  return s.ProductVersion.empty() ? s.ProductName : s.ProductName + " " + s.ProductVersion;
}

// The library pack the installation would unpack for a row.
std::string packFor(const setup::TTargetIDEInfo& ide) {
  // The StdMULibPack wins when a row has both. warnAboutPackages asks here too, so the report and
  // the package check speak of the same pack. The last text is for display and is no pack name.
  if (ide.HasStdMULibPack) return ide.StdMULibPack;
  if (ide.HasComLibPack) return ide.ComLibPack;
  return "none (the product does not have this version)";
}

// Entry 0 holds the set, or the single product. In a set, product j belongs to Products[j - 1]:
// with FirstProduct 1 and ProductCount 2, j runs over 1 and 2 and reads Products[0] and [1].
// FirstProduct must therefore be at least 1 for a set.
void printProducts(const RunState& state, const setup::EnvironmentList& list, std::ostream& out) {
  const TSetupSettings& set = state.SetupSettings[0];
  if (set.MultipleProducts) out << "set: " << title(set) << "\n";
  for (std::int32_t j = state.FirstProduct; j < state.FirstProduct + set.ProductCount; ++j) {
    const TSetupSettings& product = state.SetupSettings[static_cast<std::size_t>(j)];
    out << "product: " << title(product);
    if (set.MultipleProducts) out << " (" << set.Products[static_cast<std::size_t>(j - 1)].SetupFile << ")";
    out << "\n";
    if (set.NoLibFiles) {
      out << "  no library packs\n";
      continue;
    }
    // item.row, not the position in the list, is the index into TargetIDEs, and into state.IDEs in
    // printDetection.
    for (const auto& item : list.items)
      out << "  " << item.text << ": " << packFor(product.TargetIDEs[item.row]) << "\n";
  }
}

void printDetection(const RunState& state, const setup::EnvironmentList& list, std::ostream& out) {
  for (const auto& item : list.items) {
    const std::string& rootDir = state.IDEs[item.row].RootDir;
    out << "environment " << item.text << ": " << (item.checked ? "detected" : "not detected");
    if (!rootDir.empty()) out << ", RootDir " << rootDir;
    out << "\n";
  }
}

// Each package the settings name and the library pack setup would unpack
// lacks: setup would go on without copying or registering it, so this is a
// warning, not a refusal.
void warnAboutPackages(platform::FileSystem& files, const std::string& setupFolder, const RunState& state,
                       std::ostream& out) {
  const TSetupSettings& set = state.SetupSettings[0];
  if (set.NoLibFiles) return;
  for (std::int32_t j = state.FirstProduct; j < state.FirstProduct + set.ProductCount; ++j) {
    const TSetupSettings& product = state.SetupSettings[static_cast<std::size_t>(j)];
    const std::string file = set.MultipleProducts ? set.Products[static_cast<std::size_t>(j - 1)].SetupFile : "setup.ini";
    for (const auto& ide : product.TargetIDEs) {
      // Without this test packFor's "none" text would be opened as a pack.
      if (!ide.HasStdMULibPack && !ide.HasComLibPack) continue;
      const auto packages = setup::NamedPackages(ide);
      if (packages.empty()) continue;
      const std::string pack = packFor(ide);
      std::set<std::string> held;
      // Caught here, so that an unreadable pack costs one warning and the next row is still
      // checked; in CheckSetupFolder's handler the same Error would end the check with 1.
      try {
        pack::PackReader reader(files, setupFolder + pack, build::kPackPassphrase);
        for (const auto& entry : reader.entries()) held.insert(text::upperAscii(entry.displayPath()));
      } catch (const Error& e) {
        out << "warning: the library pack " << pack << " cannot be read: " << e.message() << "\n";
        continue;
      }
      for (const auto& package : packages) {
        // Joined without a separator, so folderInPack must bring its own: "Lib\" and "A.bpl" give
        // "Lib\A.bpl". Both sides are upper-cased, so a difference in ASCII case is no missing
        // package.
        const std::string inPack = package.folderInPack + package.name;
        if (held.count(text::upperAscii(inPack))) continue;
        out << "warning: [" << ide.ShortName << "] " << package.key << " of " << file << " names the package "
            << package.name << ", but " << pack << " holds no " << inPack << "\n";
      }
    }
  }
}

}  // namespace

// setupFolder must end with a backslash, since names are appended to it as they are. With
// readAgreement false the packs are not opened for the package check either.
int CheckSetupFolder(platform::Platform& platform, const std::string& setupFolder, bool detect, std::ostream& out,
                     std::ostream& err, bool readAgreement) {
  out << "setup folder: " << setupFolder << "\n";
  RunState state;
  try {
    // setup refuses to start without these, before it reads any setting
    const std::string missing = setup::CheckRequiredFiles(platform.files, setupFolder + "setup.exe");
    if (!missing.empty()) throw Error(missing);
    // A folder still being planned has neither an agreement nor packs to
    // look into yet.
    run::LogoFileCheck logo(platform.files);
    const run::PreparedRun prepared = run::PrepareRun(platform, setupFolder, state, logo,
                                                      readAgreement ? run::Agreement::Read : run::Agreement::Skip);
    printProducts(state, prepared.environments, out);
    if (detect) printDetection(state, prepared.environments, out);
    if (readAgreement) warnAboutPackages(platform.files, setupFolder, state, out);
  } catch (const Error& e) {
    // Lines already written to out stay there; the missing "ok" and the result 1 mark the failure.
    err << e.message() << "\n";
    return 1;
  }
  // Reached only when nothing was thrown, so state is completely prepared here.
  if (detect && state.WarnNoIDEFound) out << "warning: " << setup::NoIDEFoundWarning() << "\n";
  out << "ok\n";
  return 0;
}

}  // namespace hx::setupkit
