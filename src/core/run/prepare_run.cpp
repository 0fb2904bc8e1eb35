#include "run/prepare_run.h"

#include "platform/error.h"
#include "run/agreement.h"
#include "setup/check_setup_files.h"
#include "setup/settings_reader.h"
#include "util/fatal_error.h"
#include "util/text.h"

namespace hx::run {
namespace {

using platform::RootKey;

// Letter case counts here, unlike in the comparisons of InstallHelpIntoIDE.
bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// A value of another type counts as absent: it proposes nothing.
std::string readStringOrEmpty(platform::RegistryBackend& registry, RootKey root, const std::string& key,
                              const std::string& name) {
  try {
    return registry.readString(root, key, name).value_or("");
  } catch (const PlatformError&) {
    return {};
  }
}

// Where the registry view setup reads lacks ProgramFilesDir (a 32-bit
// program in a 64-bit Wine prefix), the system still knows the folder;
// without either the proposal is the default folder alone, as before.
std::string systemProgramFilesOrEmpty(platform::System& system) {
  try {
    return system.programFilesFolder();
  } catch (const PlatformError&) {
    return {};
  }
}

void proposeDestination(platform::Platform& platform, RunState& state) {
  const setup::TSetupSettings& set = state.SetupSettings.at(0);
  std::string programFiles = readStringOrEmpty(platform.registry, RootKey::LocalMachine,
                                               "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
  if (programFiles.empty()) programFiles = systemProgramFilesOrEmpty(platform.system);
  state.PreviousInstallDir = readStringOrEmpty(platform.registry, RootKey::CurrentUser,
                                               "SOFTWARE\\" + set.CompanyName + "\\" + set.ProductName, "InstallDir");
  // The user's own key is another account's after an upgrade run by that
  // account or by SYSTEM: the machine's entry names the folder for all.
  if (state.PreviousInstallDir.empty())
    state.PreviousInstallDir =
        readStringOrEmpty(platform.registry, RootKey::LocalMachine,
                          "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + set.ProductName,
                          "InstallLocation");
  if (!state.PreviousInstallDir.empty()) {
    state.DestDir = state.PreviousInstallDir;
  } else {
    state.PreviousInstallDir = text::withTrailingBackslash(programFiles);
    state.DestDir = state.PreviousInstallDir + set.DefaultDir;
  }
  state.DestDirBesideReleases = state.DestDir;
  // The release this one replaces is where its users look for the product:
  // the newest older one with a folder.
  for (auto it = state.Releases.older.rbegin(); it != state.Releases.older.rend(); ++it)
    if (!it->InstallLocation.empty()) {
      state.PreviousInstallDir = state.DestDir = it->InstallLocation;
      break;
    }
}

}  // namespace

HelpCheckBox HelpCheckBoxFor(const std::string& installHelpIntoIDE, bool multipleProducts) {
  // A set of products gets the visible, checked box whatever the setting says. In the other case
  // the box is hidden and `checked` alone carries the decision: "yes" gives {false, true}, while
  // "no" or an empty text gives {false, false}.
  if (multipleProducts || text::equalsNoCase(installHelpIntoIDE, "prompt")) return {true, true};
  return {false, text::equalsNoCase(installHelpIntoIDE, "yes")};
}

std::string SetupTitleSuffix(const std::vector<std::string>& items) {
  // A single item is named in full. Several are reduced to their family: "Delphi 6" and "Delphi 7"
  // give " for Delphi". An empty list, or items with neither word, reaches the last line and names
  // both families.
  if (items.size() == 1) return " for " + items.front();
  bool delphi = false, builder = false;
  for (const auto& item : items) {
    delphi = delphi || contains(item, "Delphi");
    builder = builder || contains(item, "Builder");
  }
  if (delphi && !builder) return " for Delphi";
  if (builder && !delphi) return " for C++ Builder";
  return " for Delphi and C++ Builder";
}

PreparedRun PrepareRun(platform::Platform& platform, const std::string& setupFolder, RunState& state,
                       BackgroundView& background, Agreement agreement) {
  PreparedRun prepared;
  state.IDEs = {};
  setup::LoadSettings(platform.files, setupFolder, state);
  setup::CheckSetupFiles(platform.files, setupFolder, state);
  const setup::TSetupSettings& set = state.SetupSettings.at(0);

  prepared.environments = setup::BuildEnvironmentList(platform.registry, set, state.IDEs);
  state.WarnNoIDEFound = prepared.environments.noIDEFound;
  state.NoIDEDetected = prepared.environments.noIDEFound;

  std::vector<std::string> itemTexts;
  for (const auto& item : prepared.environments.items) itemTexts.push_back(item.text);
  prepared.title = set.ProductName + " " + set.ProductVersion + SetupTitleSuffix(itemTexts);
  background.SetTitle(prepared.title);
  background.LoadLogo(setupFolder + set.LogoFile);
  if (set.ProductName.empty()) throw FatalError("Invalid file setup.ini");

  if (agreement == Agreement::Read)
    prepared.agreementLines = text::splitLines(ReadAgreementText(platform.files, setupFolder));

  state.Releases = FindPreviousReleases(platform.registry, set.UpgradeCode, set.ProductVersion);
  proposeDestination(platform, state);
  prepared.help = HelpCheckBoxFor(set.InstallHelpIntoIDE, set.MultipleProducts);
  return prepared;
}

}  // namespace hx::run
