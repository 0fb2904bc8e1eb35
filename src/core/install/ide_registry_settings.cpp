/*
 * Writes one product's library folders and design-time packages into the current user's registry
 * settings for one environment, and can take a component off a palette page. IDERegistrySettings
 * builds the folder and key names, then opens one sub key after another and hands the work to
 * AddToPathList or registerPackage. The path steps share one `registry` handle and act on
 * whichever key it opened last, so the order of opens and calls matters. A sub key that does not
 * open is passed over. Without an uninstall log an exception ends the work before the first key is
 * opened.
 */
#include "install/ide_registry_settings.h"

#include "platform/error.h"
#include "setup/ide_catalogue.h"
#include "util/text.h"

namespace hx::install {
namespace {

const char* const kCRLF = "\r\n";

// Path values of the C++ paths key, in the order they are extended.
const char* const kCppPathValues[] = {"SearchPath", "LibraryPath", "IncludePath", "BrowsingPath", "Browsing Path"};

uninstlog::THXMakeUninstallLog& logWriter(InstallContext& context) {
  // A change that the log cannot record must not be made at all.
  if (!context.state.UninstallLog) throw Error("Log file does not exist - IDERegistrySettings");
  return *context.state.UninstallLog;
}

// The IDE's list of design-time packages and its list of disabled ones.
struct PackageLists {
  const char* known;
  const char* disabled;
  int traceNumber;
};

// Registers the package under its full path unless the IDE has an entry for
// it already, and takes it off the disabled list. Without a file name the
// value name would be the library folder itself.
void registerPackage(InstallContext& context, uninstlog::RecordingRegistry& recorded,
                     platform::RegistryAccess& registry, const std::string& envKey, const PackageLists& lists,
                     const std::string& folder, const std::string& fileName) {
  if (fileName.empty()) return;
  const std::string packageValue = folder + "\\" + fileName;
  if (recorded.OpenKey(&registry, envKey + lists.known, false)) {
    const std::string entry = registry.readString(packageValue);
    context.trace(std::to_string(lists.traceNumber) + ".IDERegistrySettings, s = " + packageValue + kCRLF +
                  "s1 = " + entry);
    // An entry that holds any text stays as it is; one with empty data counts as absent and is
    // written.
    if (entry.empty())
      recorded.WriteStringValue(&registry, true, packageValue, context.Settings.ProductName + " Package", "");
  }
  // A handle of its own, so `registry` is not moved to the disabled list. An entry there with
  // empty data is left alone.
  platform::RegistryAccess disabled(context.platform.registry, platform::RootKey::CurrentUser);
  if (disabled.openKey(envKey + lists.disabled, false) && !disabled.readString(packageValue).empty())
    disabled.deleteValue(packageValue);
}

}  // namespace

bool PathListHas(std::string_view list, std::string_view item) {
  // Whole entries are compared because a substring test would find C:\P\Lib\X inside
  // C:\P\Lib\X\x64 and the shorter folder would never be added.
  for (const auto& entry : text::split(list, ';'))
    if (entry == item) return true;
  return false;
}

std::string WithoutPaletteEntry(std::string_view value, std::string_view component) {
  std::string out;
  // A flag rather than a test for empty `out`: after an empty first entry `out` is still empty,
  // yet the next entry needs its separator. "A;TFoo;B" without "tfoo" gives "A;B".
  bool first = true;
  for (const auto& entry : text::split(value, ';')) {
    if (text::equalsNoCase(entry, component)) continue;
    if (!first) out += ';';
    out += entry;
    first = false;
  }
  return out;
}

PathListStep AddToPathList(InstallContext& context, uninstlog::RecordingRegistry& recorded,
                           platform::RegistryAccess& registry, const std::string& name, const std::string& item,
                           int traceNumber) {
  auto trace = [&](int n, const std::string& s, const std::string& s1) {
    context.trace(std::to_string(n) + ".IDERegistrySettings, s = " + s + kCRLF + "s1 = " + s1);
  };
  PathListStep step;
  step.s = registry.readString(name);
  step.s1 = item;
  trace(traceNumber, step.s, step.s1);
  // A repeated installation ends here, with `written` false, `s` the unchanged list and `s1` the
  // bare folder.
  if (PathListHas(step.s, item)) return step;
  // "A;B" with item C becomes "C;A;B", and `s1` is "C;", the exact text put in front. An empty
  // list becomes "C;".
  step.s = item + ";" + step.s;
  step.s1 = item + ";";
  recorded.WriteStringValue(&registry, false, name, step.s, step.s1);
  step.written = true;
  trace(traceNumber + 1, step.s, step.s1);
  return step;
}

void IDERegistrySettings(InstallContext& context, int row) {
  const setup::TTargetIDEInfo& ide = context.Settings.TargetIDEs.at(row);
  const std::string rowText = std::to_string(row);
  const std::string libSub = context.Settings.LibFolder + "\\" + ide.IDEName;
  const std::string libPath = text::withoutTrailingBackslash(context.state.DestDir) + "\\" + libSub;
  const std::string libPath64 = libPath + "\\x64";
  // Sub key names are appended to this directly, so RegistryKey has to end in a backslash.
  const std::string envKey = setup::MakerRoot(row) + ide.RegistryKey;

  context.trace(">IDERegistrySettings, TargetIDENo = " + rowText);
  const std::string keyTrace = ".IDERegistrySettings, BorlandProductStr = " + ide.BorlandProductStr +
                               " TargetIDENo = " + rowText + kCRLF + ide.RegistryKey + kCRLF + libSub;
  context.trace("1" + keyTrace);

  uninstlog::RecordingRegistry recorded(logWriter(context));
  platform::RegistryAccess registry(context.platform.registry, platform::RootKey::CurrentUser);
  auto open = [&](const std::string& subKey) { return recorded.OpenKey(&registry, envKey + subKey, false); };
  if (!open("")) return;
  context.trace("2" + keyTrace);

  PathListStep last;
  if (open("Library")) last = AddToPathList(context, recorded, registry, "Search Path", libPath, 3);
  if (open("Library\\Win32")) last = AddToPathList(context, recorded, registry, "Search Path", libPath, 5);
  if (ide.Win64 && open("Library\\Win64"))
    last = AddToPathList(context, recorded, registry, "Search Path", libPath64, 7);

  // Without the flag a command-line build keeps the paths the IDE last wrote.
  if (setup::ReadsEnvOptions(row) && open("Globals")) {
    context.trace("9.IDERegistrySettings, s = " + last.s + kCRLF + "s1 = " + last.s1);
    // Still set from an earlier run, the IDE has yet to act on it: nothing to add.
    if (registry.readString("ForceEnvOptionsUpdate") != "1")
      recorded.WriteStringValue(&registry, true, "ForceEnvOptionsUpdate", "1", "");
  }

  // The second key is tried only when the first does not open, and `registry` stays on the one
  // that did.
  const bool cppPaths = open("C++\\Paths") || open("CppPaths");
  context.trace("10.IDERegistrySettings");
  if (cppPaths) {
    // Each value takes two trace numbers, before and after a write: five values use 11 to 20, and
    // 21 follows.
    int n = 11;
    for (const char* value : kCppPathValues) {
      AddToPathList(context, recorded, registry, value, libPath, n);
      n += 2;
    }
  }

  const bool win64Paths = open("C++\\Paths\\Win64");
  context.trace(std::string("21.IDERegistrySettings, b = ") + (win64Paths ? "True" : "False"));
  const bool cpp64 = win64Paths && ide.Win64;
  if (cpp64) {
    // Only the first four names, so "Browsing Path" with the space is left out here; trace numbers
    // run from 22 to 29. The loop must come before registerPackage, which moves `registry` to
    // another key.
    for (int i = 0; i < 4; ++i)
      AddToPathList(context, recorded, registry, kCppPathValues[i], libPath64, 22 + 2 * i);
    registerPackage(context, recorded, registry, envKey, {"Known Packages", "Disabled Packages", 30},
                    libPath, ide.DesignTimePackageFileName);
  }
  // The 64-bit IDE keeps a list of its own, whether or not C++ is installed.
  if (ide.Win64)
    registerPackage(context, recorded, registry, envKey, {"Known Packages x64", "Disabled Packages x64", 31}, libPath64,
                    ide.DesignTimePackageFileName64);
  if (!cpp64) return;

  const auto& page = context.Settings.PalettePage;
  const auto& component = context.Settings.ComponentName;
  if (context.Settings.RemoveFromPalette && !page.empty() && !component.empty()) {
    platform::RegistryAccess palette(context.platform.registry, platform::RootKey::CurrentUser);
    if (palette.openKey(envKey + "Palette", false) && palette.valueExists(page)) {
      const std::string before = palette.readString(page);
      const std::string after = WithoutPaletteEntry(before, component);
      // A page that does not list the component is not written at all.
      if (after != before) palette.writeString(page, after);
    }
  }
}

}  // namespace hx::install
