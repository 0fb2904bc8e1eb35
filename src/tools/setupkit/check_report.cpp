#include "check_report.h"

#include <set>

#include "build_settings.h"
#include "pack/pack_reader.h"
#include "platform/error.h"
#include "setup/check_setup_files.h"
#include "setup/environment_list.h"
#include "setup/named_packages.h"
#include "setup/settings_reader.h"
#include "setup/startup.h"
#include "util/fatal_error.h"
#include "util/text.h"
#include "wizard/agreement.h"

namespace hx::setupkit {
namespace {

using setup::SetupState;
using setup::TSetupSettings;

std::string title(const TSetupSettings& s) {
  return s.ProductVersion.empty() ? s.ProductName : s.ProductName + " " + s.ProductVersion;
}

// The library pack the installation would unpack for a row.
std::string packFor(const setup::TTargetIDEInfo& ide) {
  if (ide.HasStdMULibPack) return ide.StdMULibPack;
  if (ide.HasComLibPack) return ide.ComLibPack;
  return "none (the product does not have this version)";
}

void printProducts(const SetupState& state, const setup::EnvironmentList& list, std::ostream& out) {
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
    for (const auto& item : list.items)
      out << "  " << item.text << ": " << packFor(product.TargetIDEs[item.row]) << "\n";
  }
}

void printDetection(const SetupState& state, const setup::EnvironmentList& list, std::ostream& out) {
  for (const auto& item : list.items) {
    const std::string& rootDir = state.SetupSettings[0].TargetIDEs[item.row].RootDir;
    out << "environment " << item.text << ": " << (item.checked ? "detected" : "not detected");
    if (!rootDir.empty()) out << ", RootDir " << rootDir;
    out << "\n";
  }
}

// Each package the settings name and the library pack setup would unpack
// lacks: setup would go on without copying or registering it, so this is a
// warning, not a refusal.
void warnAboutPackages(platform::FileSystem& files, const std::string& setupFolder, const SetupState& state,
                       std::ostream& out) {
  const TSetupSettings& set = state.SetupSettings[0];
  if (set.NoLibFiles) return;
  for (std::int32_t j = state.FirstProduct; j < state.FirstProduct + set.ProductCount; ++j) {
    const TSetupSettings& product = state.SetupSettings[static_cast<std::size_t>(j)];
    const std::string file = set.MultipleProducts ? set.Products[static_cast<std::size_t>(j - 1)].SetupFile : "setup.ini";
    for (const auto& ide : product.TargetIDEs) {
      if (!ide.HasStdMULibPack && !ide.HasComLibPack) continue;
      const auto packages = setup::NamedPackages(ide);
      if (packages.empty()) continue;
      const std::string pack = packFor(ide);
      std::set<std::string> held;
      try {
        pack::PackReader reader(files, setupFolder + pack, build::kPackPassphrase);
        for (const auto& entry : reader.entries()) held.insert(text::upperAscii(entry.displayPath()));
      } catch (const Error& e) {
        out << "warning: the library pack " << pack << " cannot be read: " << e.message() << "\n";
        continue;
      }
      for (const auto& package : packages) {
        const std::string inPack = package.folderInPack + package.name;
        if (held.count(text::upperAscii(inPack))) continue;
        out << "warning: [" << ide.ShortName << "] " << package.key << " of " << file << " names the package "
            << package.name << ", but " << pack << " holds no " << inPack << "\n";
      }
    }
  }
}

}  // namespace

int CheckSetupFolder(platform::Platform& platform, const std::string& setupFolder, bool detect, std::ostream& out,
                     std::ostream& err, bool readAgreement) {
  out << "setup folder: " << setupFolder << "\n";
  SetupState state;
  setup::LoadSettings(platform.files, setupFolder, state);
  setup::EnvironmentList list;
  try {
    // setup refuses to start without these, before it reads any setting
    const std::string missing = setup::CheckRequiredFiles(platform.files, setupFolder + "setup.exe");
    if (!missing.empty()) throw Error(missing);
    setup::CheckSetupFiles(platform.files, setupFolder, state);
    list = setup::BuildEnvironmentList(platform.registry, state);
    printProducts(state, list, out);
    if (detect) printDetection(state, list, out);
    const TSetupSettings& set = state.SetupSettings[0];
    // setup's own text for a missing picture comes from the platform's
    // picture loader; this one only names the file.
    if (!platform.files.fileExists(setupFolder + set.LogoFile))
      throw FatalError("The logo picture " + setupFolder + set.LogoFile + " cannot be loaded. Setup aborted.");
    if (set.ProductName.empty()) throw FatalError("Invalid file setup.ini");
    // The wizard reads the agreement before its first page: an unreadable
    // one ends setup with the same text. A folder still being planned has
    // neither it nor packs to look into yet.
    if (readAgreement) {
      wizard::ReadAgreementText(platform.files, setupFolder);
      warnAboutPackages(platform.files, setupFolder, state, out);
    }
  } catch (const Error& e) {
    err << e.message() << "\n";
    return 1;
  }
  if (detect && state.WarnNoIDEFound) out << "warning: " << setup::NoIDEFoundWarning() << "\n";
  out << "ok\n";
  return 0;
}

}  // namespace hx::setupkit
