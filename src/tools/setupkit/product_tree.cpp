/*
 * Turns a product tree, that is setup.ini, the files beside it and a packs folder, into a
 * BuildPlan. PlanBuild loads the settings, collects the packs they name and compares settings and
 * tree in both directions: what is named must be there, and what is there must be named or
 * expected. In between it runs setup's own check on a PlannedSetupFolder. The first serious
 * problem throws Error and ends the planning, while missing association and help files become
 * warnings in the plan. Pack and file names are matched in upper case, but messages and the plan
 * keep their written spelling.
 */
#include "product_tree.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "check_report.h"
#include "planned_setup_folder.h"
#include "platform/error.h"
#include "setup/named_packages.h"
#include "setup/settings_reader.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

using setup::TSetupSettings;

std::string upper(std::string_view s) { return text::upperAscii(s); }

// "[Main] SharedPack of setup.ini": where a value was read, for messages.
std::string where(const std::string& section, const std::string& key, const std::string& file) {
  return "[" + section + "] " + key + " of " + file;
}

// Names that setup looks up beside itself (or in a library folder) are
// plain file names; a folder part would point outside the setup folder.
void checkPlainName(const std::string& name, const std::string& namedBy, const std::string& what) {
  // The colon is refused too, as "C:name" would lead to another drive. An empty name passes:
  // namedPacks skips it, and PlanBuild refuses an empty SetupFile before calling this.
  if (name.find_first_of("\\/:") != std::string::npos || name == "." || name == "..")
    throw Error(namedBy + " names the " + what + " \"" + name +
                "\": that is not a plain file name, and setup looks for it beside itself.");
}

// A pack as the first setting that names it spells it, with that setting's place for error
// messages.
struct NamedPack {
  std::string name;
  std::string namedBy;
};

struct Settings {
  // Points into SetupFiles::SetupSettings, so that object must outlive this one and its list must
  // not change meanwhile.
  const TSetupSettings* values;
  std::string file;  // the settings file it was read from
};

std::vector<Settings> settingsFiles(const setup::SetupFiles& state) {
  std::vector<Settings> out{{&state.SetupSettings[0], "setup.ini"}};
  const auto& products = state.SetupSettings[0].Products;
  // SetupSettings[0] is setup.ini itself, so the indexes are shifted by one: SetupSettings[2] was
  // read from the file named by Products[1]. The loop ends with the shorter of the two lists.
  for (std::size_t i = 1; i < state.SetupSettings.size() && i <= products.size(); ++i)
    out.push_back({&state.SetupSettings[i], products[i - 1].SetupFile});
  return out;
}

// Every pack some setting names, in the settings' order; the agreement pack
// first when no setting names it.
std::vector<NamedPack> namedPacks(const std::vector<Settings>& settings) {
  std::vector<NamedPack> out;
  std::set<std::string> seen;
  const auto add = [&](const std::string& name, const std::string& namedBy) {
    // The insert both tests and records the name. "Lib.pack" and "LIB.PACK" count as one pack,
    // reported under the setting that came first. Empty names are left out before they reach the
    // set.
    if (name.empty() || !seen.insert(upper(name)).second) return;
    checkPlainName(name, namedBy, "pack");
    out.push_back({name, namedBy});
  };
  for (const auto& s : settings) {
    add(s.values->SharedPack, where("Main", "SharedPack", s.file));
    add(s.values->SourcePack, where("Main", "SourcePack", s.file));
    for (const auto& ide : s.values->TargetIDEs) {
      add(ide.StdMULibPack, where(ide.ShortName, "StdMULibPack", s.file));
      add(ide.ComLibPack, where(ide.ShortName, "ComLibPack", s.file));
    }
  }
  // The agreement pack is thus in the result whatever the settings say, so the list is not empty.
  // If a setting does name it, it keeps its place in the settings' order.
  if (!seen.count(upper(kAgreementPack)))
    out.insert(out.begin(), {kAgreementPack, "setup's list of required files"});
  return out;
}

std::vector<std::string> sortedNames(platform::FileSystem& files, const std::string& folder) {
  auto names = files.findFiles(folder + "*");
  // Sorting makes the plan, and which error is met first, independent of the order the file system
  // lists names in. Names that differ only in case are compared as written, to give them a fixed
  // order as well.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto ua = upper(a), ub = upper(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

bool endsWithNoCase(const std::string& s, std::string_view suffix) {
  // The length is tested first because the subtraction would wrap around for a string shorter than
  // the suffix.
  return s.size() >= suffix.size() && upper(s.substr(s.size() - suffix.size())) == upper(suffix);
}

// The files setup reads beside itself, by upper-cased name.
std::set<std::string> setupFolderFiles(const std::vector<Settings>& settings) {
  std::set<std::string> names;
  for (const auto& s : settings) names.insert(upper(s.file));
  // These names are allowed at the top of the tree. Whether they are present is not tested here.
  for (const char* required : {"Halvex.bmp", "History.txt", "Readme.txt", "uninstall.ico"}) names.insert(upper(required));
  // The logo is taken from setup.ini alone, not from the products' own settings files.
  if (!settings[0].values->LogoFile.empty()) names.insert(upper(settings[0].values->LogoFile));
  return names;
}

// Each runtime and design-time package the settings give must lie in the
// environment's library pack (the 64-bit ones below x64\): setup copies and
// registers it from there.
void checkPackages(platform::FileSystem& files, const std::string& packs, const std::vector<Settings>& settings) {
  for (const auto& s : settings) {
    for (const auto& ide : s.values->TargetIDEs) {
      for (const auto& package : setup::NamedPackages(ide)) {
        const std::string namedBy = where(ide.ShortName, package.key, s.file);
        checkPlainName(package.name, namedBy, "package");
        // An empty folderInPack means the top of the pack. It goes straight before the package
        // name in the path below, so it must bring its own backslash.
        const std::string place = *package.folderInPack ? " in its x64 folder." : " at its top.";
        // When an environment has both library packs, the package must lie in both; a pack that is
        // not set is skipped.
        for (const std::string* pack : {&ide.StdMULibPack, &ide.ComLibPack}) {
          if (pack->empty()) continue;
          if (!files.fileExists(packs + *pack + "\\" + package.folderInPack + package.name))
            throw Error(namedBy + " names the package " + package.name + ", but " + kPacksFolder + "\\" + *pack +
                        " has no " + package.name + place);
        }
      }
    }
  }
}

// What the association and the help registration will look for after the
// shared pack is unpacked; missing files are worth a warning, not a refusal,
// since another pack may bring them.
void warnAboutProductFiles(platform::FileSystem& files, const std::string& packs, const std::vector<Settings>& settings,
                           std::size_t firstProduct, std::vector<std::string>& warnings) {
  // Starts at the caller's index, so settings before the first product are not examined. The
  // indexes agree with SetupSettings because settingsFiles keeps its order.
  for (std::size_t i = firstProduct; i < settings.size(); ++i) {
    const TSetupSettings& p = *settings[i].values;
    if (p.SharedPack.empty()) continue;
    const std::string shared = packs + p.SharedPack + "\\";
    // An empty path means that the setting names nothing, so nothing is missing.
    const auto lacks = [&](const std::string& relative) {
      return !relative.empty() && !files.fileExists(shared + relative);
    };
    if (p.AssociationEnabled) {
      // The program is the part before the first quote: bin\View.exe" "%1" gives bin\View.exe.
      // Without a quote, find returns npos and the whole command is taken.
      const std::string program = p.OpenCommand.substr(0, p.OpenCommand.find('"'));
      if (lacks(program))
        warnings.push_back(where("Association", "OpenCommand", settings[i].file) + " names " + program +
                           ", which the shared pack " + p.SharedPack + " does not hold");
      if (lacks(p.DefaultIcon))
        warnings.push_back(where("Association", "DefaultIcon", settings[i].file) + " names " + p.DefaultIcon +
                           ", which the shared pack " + p.SharedPack + " does not hold");
    }
    if (!p.RefHelpFileName.empty()) {
      // The backslash is added only when there is a help folder; otherwise the path would start
      // with one and miss the pack's top.
      const std::string help = p.HelpFolder.empty() ? "" : p.HelpFolder + "\\";
      // One of the two help formats is enough, so the folder is searched for .hxs files only when
      // the .hlp file is missing.
      if (lacks(help + p.RefHelpFileName + ".hlp") && files.findFiles(shared + help + "*.hxs").empty())
        warnings.push_back(where("Help", "RefHelpFileName", settings[i].file) + " names " + p.RefHelpFileName +
                           ", but the shared pack " + p.SharedPack + " holds neither " + help + p.RefHelpFileName +
                           ".hlp nor a Help 2 file (.hxs) in " + (help.empty() ? "its top" : help));
    }
  }
}

// Takes off all newlines at the end, not just one; those between lines stay.
std::string withoutFinalNewline(std::string s) {
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

}  // namespace

// productFolder must end with a backslash, since names are appended to it directly. The order of
// the checks matters: later steps rely on named packs having their folders, and the plan is
// returned only when all checks have passed.
BuildPlan PlanBuild(platform::Platform& platform, const std::string& productFolder) {
  platform::FileSystem& files = platform.files;
  const std::string& pf = productFolder;
  if (!files.fileExists(pf + "setup.ini"))
    throw Error("There is no setup.ini in " + pf + ": a product tree starts with its settings.");

  // Must live to the end of the function, because the entries of settings point into it.
  setup::SetupFiles state;
  setup::LoadSettings(files, pf, state);
  const TSetupSettings& set = state.SetupSettings[0];
  if (set.MultipleProducts) {
    for (std::size_t i = 0; i < set.Products.size(); ++i) {
      const std::string& file = set.Products[i].SetupFile;
      // The sections count from 1, so Products[0] is reported as [Product1].
      const std::string namedBy = where("Product" + std::to_string(i + 1), "SetupFile",
                                        "setup.ini");
      if (file.empty()) throw Error(namedBy + " is empty: each product of a set has a settings file of its own.");
      checkPlainName(file, namedBy, "settings file");
      if (!files.fileExists(pf + file)) throw Error(namedBy + " names " + file + ", which is not in " + pf + ".");
    }
  }
  const auto settings = settingsFiles(state);
  const auto named = namedPacks(settings);

  const std::string packs = pf + kPacksFolder + "\\";
  // Keeps the folder's spelling on disk, so that a setting that writes the name in another case
  // still leads to the real folder. Of two folders that differ only in case, the first in sorted
  // order stays.
  std::map<std::string, std::string> packFolders;  // upper-cased name -> name
  // A missing packs folder is not reported as such: the map stays empty, and the first named pack
  // is then refused for having no folder.
  if (files.folderExists(packs)) {
    for (const auto& name : sortedNames(files, packs)) {
      if (!files.folderExists(packs + name))
        throw Error(std::string(kPacksFolder) + "\\" + name +
                    " is a file: each pack is a folder below packs holding what the pack unpacks.");
      packFolders.emplace(upper(name), name);
    }
  }

  for (const auto& pack : named)
    if (!packFolders.count(upper(pack.name)))
      throw Error(pack.namedBy + " names the pack " + pack.name + ", but there is no folder " + kPacksFolder + "\\" +
                  pack.name + ".");

  // setup's own checks next, on the folder as it will be written: where
  // setup would stop, the vendor reads setup's words.
  PlannedSetupFolder planned(files, pf);
  const auto rootNames = sortedNames(files, pf);
  // Folders are left out here and judged further down, where any but packs is refused.
  for (const auto& name : rootNames)
    if (files.fileExists(pf + name)) planned.add(name, pf + name);
  // The empty source lets the pack exist for setup's check but not be opened, as it has not been
  // built yet.
  for (const auto& pack : named)
    if (packFolders.count(upper(pack.name))) planned.add(pack.name, "");
  // Only the file system is replaced; registry, shell, boxes and system are those of the caller.
  platform::Platform plannedPlatform{planned, platform.registry, platform.shell, platform.boxes, platform.system};
  // The report is dropped. The text in refusal becomes the error message when the check does not
  // return 0.
  std::ostringstream report, refusal;
  // The agreement is looked for in its pack folder below.
  if (CheckSetupFolder(plannedPlatform, pf, false, report, refusal, false) != 0)
    throw Error(withoutFinalNewline(refusal.str()));

  std::set<std::string> namedUpper;
  for (const auto& pack : named) namedUpper.insert(upper(pack.name));
  // The other direction of the earlier test: there each named pack needed a folder, here each
  // folder needs a setting or must be the agreement pack.
  for (const auto& [key, name] : packFolders)
    if (!namedUpper.count(key))
      throw Error(std::string(kPacksFolder) + "\\" + name +
                  " is a pack folder that no setting names. Is the name mistyped? A pack folder is named exactly as "
                  "the settings name the pack.");

  BuildPlan plan;
  const auto allowed = setupFolderFiles(settings);
  for (const auto& name : rootNames) {
    if (files.folderExists(pf + name)) {
      if (upper(name) == upper(kPacksFolder)) continue;
      throw Error(name + " is a folder beside packs: a product tree holds no other folder at its top.");
    }
    // Tested before the list of allowed files, so that a pack left at the top gets this more exact
    // message.
    if (namedUpper.count(upper(name)))
      throw Error(name + " lies at the top of the product tree and is also a pack: the pack is built from " +
                  kPacksFolder + "\\" + name + ".");
    // Files ending in .url pass under any name and in any case.
    if (!allowed.count(upper(name)) && !endsWithNoCase(name, ".url"))
      throw Error(name + " at the top of the product tree is none of the files setup reads beside itself "
                         "(see setupkit build --help).");
    // Only files that passed all the tests above get here, in sorted order.
    plan.files.push_back({name, pf + name});
  }

  if (!files.fileExists(packs + kAgreementPack + "\\" + kAgreementFile))
    throw Error(std::string(kPacksFolder) + "\\" + kAgreementPack + " has no " + kAgreementFile +
                " at its top: setup shows that file as the agreement.");
  checkPackages(files, packs, settings);

  // at cannot throw here, since a named pack without a folder was refused above. The pack gets the
  // name from the setting and its contents from the folder as spelled on disk.
  for (const auto& pack : named) plan.packs.push_back({pack.name, packs + packFolders.at(upper(pack.name)) + "\\"});
  // Comes last because warnings do not stop the build and are of use only with a finished plan.
  warnAboutProductFiles(files, packs, settings, static_cast<std::size_t>(state.FirstProduct), plan.warnings);
  return plan;
}

}  // namespace hx::setupkit
