#include "install/per_user_deployment.h"


#include "install/product_folder.h"
#include "install/recorded_changes.h"
#include "platform/error.h"
#include "setup/ide_catalogue.h"
#include "uninstlog/log_entries.h"
#include "uninstlog/per_user_places.h"
#include "util/best_effort.h"
#include "util/fatal_error.h"
#include "util/text.h"

namespace hx::install {
namespace {

using platform::RootKey;

std::string cannotRegister(const std::string& what) {
  return "Unable to register the library for the users of this computer (" + what + "). Setup aborted.";
}

bool productChecked(const InstallContext& context, int element) {
  const auto& checked = context.choices.productsChecked;
  const auto position = static_cast<std::size_t>(element - 1);
  return position < checked.size() && checked[position];
}

// The environments of every product the run installed, as the engine went
// into them.
PerUserRecord recordOf(InstallContext& context) {
  const auto& run = context.runSettings();
  PerUserRecord record{run.ProductName, run.ProductVersion, {}};
  const auto add = [&](const setup::TSetupSettings& product, const std::string& dest) {
    for (int row = 0; row < setup::kIDECount; ++row) {
      if (!context.state.IDEs[row].Selected) continue;
      const auto& ide = product.TargetIDEs[row];
      record.entries.push_back({row, dest, product.LibFolder, product.ProductName, ide.DesignTimePackageFileName,
                                ide.DesignTimePackageFileName64, product.RemoveFromPalette, product.PalettePage,
                                product.ComponentName});
    }
  };
  if (!run.MultipleProducts) {
    add(run, context.choices.destination);
    return record;
  }
  for (int j = 1; j <= run.ProductCount; ++j)
    if (productChecked(context, j)) {
      const auto& product = context.state.SetupSettings.at(static_cast<std::size_t>(j));
      add(product, ProductFolder(context, product));
    }
  return record;
}

}  // namespace

std::string FormatPerUserRecord(const PerUserRecord& record) {
  std::string text;
  const auto line = [&](const std::string& key, const std::string& value) { text += key + "=" + value + "\r\n"; };
  text += std::string("[") + kPerUserProductSection + "]\r\n";
  line("Name", record.productName);
  line("Version", record.productVersion);
  line("Environments", std::to_string(record.entries.size()));
  for (std::size_t i = 0; i < record.entries.size(); ++i) {
    const auto& e = record.entries[i];
    text += "[" + PerUserEnvironmentSection(i + 1) + "]\r\n";
    line("Row", std::to_string(e.row));
    line("DestDir", e.destDir);
    line("LibFolder", e.libFolder);
    line("ProductName", e.productName);
    line("DesignTimePackageFileName", e.designTimePackage);
    line("DesignTimePackageFileName64", e.designTimePackage64);
    line("RemoveFromPalette", e.removeFromPalette ? "1" : "0");
    line("PalettePage", e.palettePage);
    line("ComponentName", e.componentName);
  }
  return text;
}

bool PerUserDeploymentPossible(platform::Platform& platform) {
  bool possible = false;
  BestEffort([&] {
    const std::string commonFiles = platform.system.commonFilesFolder();
    possible = !commonFiles.empty() && platform.files.folderExists(commonFiles);
  });
  return possible;
}

bool PerUserDeploymentWanted(InstallContext& context) {
  return context.choices.installIntoIDE && context.state.NoIDEDetected && !context.runSettings().NoLibFiles &&
         context.confirmed && context.confirmed->kept;
}

void RegisterPerUserStep(InstallContext& context) {
  auto& files = context.platform.files;
  const auto& run = context.runSettings();
  if (!context.state.UninstallLog) throw Error("Log file does not exist - RegisterPerUserStep");
  auto& log = *context.state.UninstallLog;
  std::string commonFiles;
  try {
    commonFiles = context.platform.system.commonFilesFolder();
  } catch (const PlatformError& e) {
    throw FatalError(cannotRegister(e.what()));
  }
  const std::string name = uninstlog::ProductFolderName(run.ProductName);
  const std::string folder = uninstlog::PerUserStepFolder(commonFiles, name);
  const std::string program = folder + "uninstall.exe";
  // Not recorded: the step must outlive the product to take each user's
  // registration out at their next logon.
  if (!files.createFolderPath(text::withoutTrailingBackslash(folder))) throw FatalError(cannotRegister(folder));
  // A user logging on right now may be running the earlier copy; it does
  // the same job.
  if (!files.copyFile(context.setupFolder + "uninstall.exe", program, false) && !files.fileExists(program))
    throw FatalError(cannotRegister(program));

  // The record before the entry: no logon may run the step without it.
  const std::string recordFile = folder + uninstlog::kPerUserRecordName;
  auto recorded = RecordedFiles(context);
  try {
    if (files.fileExists(recordFile)) recorded.KeepEarlier(recordFile);
    files.writeAll(recordFile, FormatPerUserRecord(recordOf(context)));
  } catch (const PlatformError&) {
    throw FatalError(cannotRegister(recordFile));
  }
  recorded.AddFile(recordFile);

  // The 64-bit view on 64-bit Windows: the key Windows documents and reads.
  auto& registry = context.platform.registry.view64();
  const std::string key = uninstlog::ActiveSetupKey(name);
  try {
    std::string version;
    BestEffort([&] { version = registry.readString(RootKey::LocalMachine, key, "Version").value_or(""); });
    if (!registry.openKey(RootKey::LocalMachine, key, true)) throw FatalError(cannotRegister("HKEY_LOCAL_MACHINE\\" + key));
    // Recorded before the values: an entry the log does not name would
    // never be made newer at the removal.
    log.WriteEntry(uninstlog::PerUserStepEntry(key, program, true));
    registry.writeString(RootKey::LocalMachine, key, "", run.ProductName);
    registry.writeString(RootKey::LocalMachine, key, "StubPath", uninstlog::PerUserStubPath(folder));
    registry.writeDword(RootKey::LocalMachine, key, "IsInstalled", 1);
    registry.writeString(RootKey::LocalMachine, key, "Version", uninstlog::NextActiveSetupVersion(version));
  } catch (const PlatformError& e) {
    throw FatalError(cannotRegister("HKEY_LOCAL_MACHINE\\" + key + ": " + e.what()));
  }
}

}  // namespace hx::install
