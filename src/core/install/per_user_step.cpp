// The per-user step a deployment to every user registers, as Windows runs
// it at a user's logon (uninstall.exe /PERUSER), and the record it reads.
// Apart from the registration, so that the uninstaller carries only this.
#include <memory>

#include "install/ide_registry_settings.h"
#include "install/per_user_deployment.h"
#include "setup/ide_catalogue.h"
#include "setup/ini_file.h"
#include "uninstall/per_user_removal.h"
#include "uninstlog/per_user_places.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::install {

PerUserRecord ReadPerUserRecord(platform::FileSystem& files, const std::string& file) {
  const setup::IniFile ini = setup::IniFile::load(files, file);
  PerUserRecord record{ini.ReadString(kPerUserProductSection, "Name", ""), ini.ReadString(kPerUserProductSection, "Version", ""), {}};
  const int count = ini.ReadInteger(kPerUserProductSection, "Environments", 0);
  for (int i = 1; i <= count; ++i) {
    const std::string section = PerUserEnvironmentSection(static_cast<std::size_t>(i));
    PerUserEntry e;
    e.row = ini.ReadInteger(section, "Row", -1);
    // A row this program does not know (a record of a newer setup) is left out.
    if (e.row < 0 || e.row >= setup::kIDECount) continue;
    e.destDir = ini.ReadString(section, "DestDir", "");
    e.libFolder = ini.ReadString(section, "LibFolder", "");
    e.productName = ini.ReadString(section, "ProductName", "");
    e.designTimePackage = ini.ReadString(section, "DesignTimePackageFileName", "");
    e.designTimePackage64 = ini.ReadString(section, "DesignTimePackageFileName64", "");
    e.removeFromPalette = ini.ReadBool(section, "RemoveFromPalette", false);
    e.palettePage = ini.ReadString(section, "PalettePage", "");
    e.componentName = ini.ReadString(section, "ComponentName", "");
    if (!e.destDir.empty()) record.entries.push_back(std::move(e));
  }
  return record;
}

uninstall::UninstallExitCode RunPerUserStep(platform::Platform& platform) {
  using uninstall::UninstallExitCode;
  auto& files = platform.files;
  const std::string stepFolder = text::withTrailingBackslash(text::folderPart(platform.system.programFile()));
  const std::string name = text::namePart(text::withoutTrailingBackslash(stepFolder));
  // What an earlier run registered goes first: the record may name other
  // folders by now, or, once the product is removed, none.
  if (!uninstall::RemovePerUserRegistration(platform, name)) return UninstallExitCode::NotAllUndone;
  const std::string recordFile = stepFolder + uninstlog::kPerUserRecordName;
  if (!files.fileExists(recordFile)) return UninstallExitCode::Done;
  const PerUserRecord record = ReadPerUserRecord(files, recordFile);
  if (record.entries.empty()) return UninstallExitCode::Done;

  try {
    const std::string folder = uninstlog::PerUserLogFolder(platform.system.userDataFolder(), name);
    files.createFolderPath(text::withoutTrailingBackslash(folder));
    run::RunState state;
    state.SetupSettings.resize(1);
    setup::FillCatalogue(state.SetupSettings[0].TargetIDEs);
    // A log without a version would be refused by the next run.
    state.UninstallLog = std::make_unique<uninstlog::THXMakeUninstallLog>(
        platform, folder, record.productName.empty() ? name : record.productName,
        record.productVersion.empty() ? "-" : record.productVersion, false);
    InstallContext context{platform, state, {}, stepFolder, {}, state.SetupSettings[0], {}};
    const setup::TSetupSettings catalogue = state.SetupSettings[0];
    for (const auto& entry : record.entries) {
      context.Settings = catalogue;
      context.Settings.ProductName = entry.productName;
      context.Settings.LibFolder = entry.libFolder;
      context.Settings.RemoveFromPalette = entry.removeFromPalette;
      context.Settings.PalettePage = entry.palettePage;
      context.Settings.ComponentName = entry.componentName;
      auto& ide = context.Settings.TargetIDEs.at(static_cast<std::size_t>(entry.row));
      ide.DesignTimePackageFileName = entry.designTimePackage;
      ide.DesignTimePackageFileName64 = entry.designTimePackage64;
      state.DestDir = entry.destDir;
      // One environment's registry refusing must not keep the others from it.
      BestEffort([&] { IDERegistrySettings(context, entry.row); });
    }
  } catch (const std::exception&) {
    // Without its log nothing is registered that could not be taken out.
    return UninstallExitCode::LogUnreadable;
  }
  return UninstallExitCode::Done;
}

}  // namespace hx::install
