/*
 * Builds fake machines for whole runs of setup and of the uninstaller, and compares what the
 * machine holds before and after. PrepareFourEnvironments puts four IDEs on a FakePlatform and a
 * Build function fills the setup folder with an ini file and its packs. InstallAsTheWizard and
 * Uninstall then work on that same machine in turn. MachineState turns registry and files into
 * lines, and a difference taken before installing and after uninstalling shows what was left
 * behind. The machine carries all the state between these calls, so the IDEs and the setup folder
 * have to be there before an installation is prepared.
 */
#include "install_machine.h"

#include "pack/pack_writer.h"
#include "setup/check_setup_files.h"
#include "setup/settings_reader.h"
#include "uninstall/command_line.h"
#include "uninstall/uUninstall.h"
#include "util/text.h"

namespace hx::install::testing {
namespace {

using platform::RootKey;

// Opens the key with the create flag first, so that writing a value also brings its key into
// being, in whichever root is named.
void put(fakes::FakeRegistry& r, RootKey root, const std::string& key, const std::string& name,
         const std::string& value) {
  r.openKey(root, key, true);
  r.writeString(root, key, name, value);
}

// Splits a path inside the pack into name and folder: x64\GUnit.dcu becomes GUnit.dcu in the
// folder x64.
pack::PackItem file(const std::string& path, const std::string& contents) {
  return {text::namePart(path), text::folderPart(path), false, "", contents};
}
// The third field marks a folder, and it goes with nullopt for the contents, which keeps it apart
// from a file that is merely empty.
pack::PackItem folder(const std::string& path) {
  return {text::namePart(path), text::folderPart(path), true, "", std::nullopt};
}

// Seed and thread count are fixed, so that no test depends on chance or on the timing of threads.
// The name is joined to kSetupFolder as it is, which therefore has to end with a backslash.
void writePackFile(fakes::FakePlatform& machine, const std::string& name, const std::vector<pack::PackItem>& items) {
  pack::PackWriterOptions options;
  options.seed = 7;
  options.threads = 1;
  pack::writePack(machine.files, kSetupFolder + name, items, options);
}

// Text of the two project files in the shared pack, one below Demos and one below Other. The
// values in OPTIONS have no quotes, so a strict XML parser would not accept it.
const char* kBpr =
    "<?xml version='1.0' encoding='utf-8' ?>\r\n<PROJECT>\r\n"
    "  <INCLUDEPATH value=\"$(BCB)\\include;$(BCB)\\include\\vcl\"/>\r\n"
    "  <LIBPATH value=\"$(BCB)\\lib\"/>\r\n  <OPTIONS locale=1049 CodePage=1251/>\r\n</PROJECT>\r\n";

// Settings and packs of one product: `prefix` starts its pack names, `cb6`
// says whether it has a C++ Builder 6 pack.
std::string buildProduct(fakes::FakePlatform& machine, const std::string& name, const std::string& prefix, bool cb6,
                         bool association) {
  // Begins with a section of its own, so a caller can hang the result straight onto the lines of
  // its [Main] section. The packs are written along the way, which is why callers that copy a pack
  // do so after this call.
  std::string ini =
      "[Internal]\r\nLibFolder=Lib\r\nSourceFolder=Source\r\nDemosFolder=Demos\r\nHelpFolder=Help\r\n"
      "CopyHppFiles=1\r\n[Help]\r\nRefHelpFileName=" + prefix + "Ref\r\n"
      "[IDERegistry]\r\nRemoveFromPalette=1\r\nPalettePage=Halvex\r\nComponentName=T" + prefix + "Old\r\n";
  // The prefix keeps the file types of two products apart: G gives the extension .hxG and the type
  // Halvex.G.
  if (association)
    ini += "[Association]\r\nAssociationEnabled=1\r\nFileExt=.hx" + prefix + "\r\nFileTypeRegStr=Halvex." + prefix +
           "\r\nFileTypeTitle=" + name + " file\r\nDefaultIcon=doc.ico\r\nOpenCommand=Viewer.exe\" \"%1\"\r\n";
  // version is the number in the package names and std chooses the ini key that names the pack:
  // StdMULibPack for D7, ComLibPack for the rest. With the prefix G the first row gives the pack
  // GD7.eid and the packages GRt70.bpl and GDcl70.bpl.
  const struct {
    const char* section;
    const char* version;
    bool std;
  } libs[] = {{"D7", "70", true}, {"CB6", "60", false}, {"D11", "110", false}, {"D29", "290", false}};
  for (const auto& lib : libs) {
    // Skips the pack and the ini section together, so the settings do not name a pack that was not
    // written.
    if (std::string(lib.section) == "CB6" && !cb6) continue;
    const std::string pack = prefix + lib.section + ".eid";
    const std::string runtime = prefix + "Rt" + lib.version + ".bpl";
    ini += std::string("[") + lib.section + "]\r\n" + (lib.std ? "StdMULibPack=" : "ComLibPack=") + pack +
           "\r\nRunTimePackageFileName=" + runtime + "\r\nDesignTimePackageFileName=" + prefix + "Dcl" +
           lib.version + ".bpl\r\n";
    // The contents name the pack, so an installed file shows which pack it came from even though
    // the file names repeat: GUnit.dcu holds "dcu GD7.eid" or "dcu GD29.eid".
    std::vector<pack::PackItem> items = {
        file(runtime, "runtime " + pack),          file(prefix + "Unit.dcu", "dcu " + pack),
        file(prefix + "Form.dfm", "dfm " + pack),  file(prefix + "Unit.hpp", "hpp " + pack),
        file(prefix + "Unit.lib", "lib " + pack),  folder("x64"),
        file("x64\\" + prefix + "Unit.dcu", "x64")};
    // RAD Studio 12 also has the 64-bit IDE: packages of the same names below x64.
    if (std::string(lib.section) == "D29") {
      ini += "RunTimePackageFileName64=" + runtime + "\r\nDesignTimePackageFileName64=" + prefix + "Dcl" +
             lib.version + ".bpl\r\n";
      // The contents begin with runtime64, as the name alone would not tell this file from the
      // 32-bit package.
      items.push_back(file("x64\\" + runtime, "runtime64 " + pack));
      items.push_back(file("x64\\" + prefix + "Dcl" + lib.version + ".bpl", "design64 " + pack));
    }
    writePackFile(machine, pack, items);
  }
  // Demos and Help come with folder items of their own, while Other exists only through the path
  // of the file in it, so both ways of naming a folder get unpacked.
  writePackFile(machine, prefix + "Shared.eid",
                {file("License.txt", "Agreement of " + name + "\r\n"), folder("Demos"),
                 file("Demos\\Demo.bpr", kBpr), folder("Help"), file("Help\\" + prefix + "Ref.hlp", "hlp"),
                 file("Help\\" + prefix + "Ref.cnt", "cnt"), file("Help\\" + prefix + "Ref.hxs", "hxs"),
                 file("Help\\" + prefix + "Ref.ini", "ini"), file("Other\\Tool.bpr", kBpr)});
  writePackFile(machine, prefix + "Source.eid",
                {file(prefix + "Unit.pas", "unit"), folder("Sub"), file("Sub\\Extra.pas", "extra")});
  return ini;
}

// The files that every Build function needs whatever the product is. The ini files and packs are
// left to the caller.
void requiredFiles(fakes::FakePlatform& machine) {
  auto& f = machine.files;
  // kSetupFolder is wrapped in std::string because two character pointers cannot be joined with a
  // plus sign.
  f.addFile(std::string(kSetupFolder) + "Halvex.bmp", "BM");
  f.addFile(std::string(kSetupFolder) + "readme.txt", "Read me\r\n");
  f.addFile(std::string(kSetupFolder) + "history.txt", "History\r\n");
  f.addFile(std::string(kSetupFolder) + "uninstall.exe", "MZ uninstaller");
  f.addFile(std::string(kSetupFolder) + "uninstall.ico", "icon");
  f.addFile(std::string(kSetupFolder) + "Halvex Home.url", "[InternetShortcut]\r\n");
  f.addFile(std::string(kSetupFolder) + "Support.url", "[InternetShortcut]\r\n");
  f.addFile(std::string(kSetupFolder) + "setup.exe", "MZ setup");
}

}  // namespace

// Sets up Delphi 7, C++ Builder 6, Delphi 2007 and RAD Studio 12, which are rows 6, 2, 9 and 26 of
// the catalogue. Each gets its folder in the local machine root and its own area in the current
// user root, where the settings make their edits.
void PrepareFourEnvironments(fakes::FakePlatform& machine) {
  auto& r = machine.registry;
  auto& f = machine.files;
  const auto HKCU = RootKey::CurrentUser;
  const auto HKLM = RootKey::LocalMachine;
  const auto HKCR = RootKey::ClassesRoot;
  // The root constants have no trailing backslash, since folders are appended to them with one.
  // Delphi 7's is stored with a backslash and the other three without, so both forms are read.
  put(r, HKLM, "Software\\Borland\\Delphi\\7.0", "RootDir", std::string(kD7Root) + "\\");
  put(r, HKLM, "Software\\Borland\\C++Builder\\6.0", "RootDir", kCB6Root);
  put(r, HKLM, "Software\\Borland\\BDS\\5.0", "RootDir", kD2007Root);
  put(r, HKLM, "Software\\Embarcadero\\BDS\\23.0", "RootDir", kRS12Root);
  put(r, HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "C:\\Program Files");
  r.openKey(HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true);
  // Every Windows has the shared files' counts, if only for its own.
  r.openKey(HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", true);
  // 64-bit Windows keeps the counts of 64-bit files in a key of its own.
  r.view64().openKey(HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", true);
  // A count that belongs to something else. It is part of the compared state, so an installation
  // that disturbs it is noticed.
  r.writeDword(HKLM, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", "C:\\WINDOWS\\system32\\msvcrt.dll", 1);

  put(r, HKCU, "Software\\Borland\\Delphi\\7.0\\Library", "Search Path", "$(DELPHI)\\Lib;$(DELPHI)\\Bin");
  put(r, HKCU, "Software\\Borland\\C++Builder\\6.0\\Library", "Search Path", "$(BCB)\\Lib");
  put(r, HKCU, "Software\\Borland\\C++Builder\\6.0\\C++\\Paths", "SearchPath", "$(BCB)\\include");
  put(r, HKCU, "Software\\Borland\\BDS\\5.0\\Library", "Search Path", "$(BDS)\\lib");
  // The only Globals key on this machine. RAD Studio 12 has none, and the settings do not create
  // one.
  put(r, HKCU, "Software\\Borland\\BDS\\5.0\\Globals", "ForceEnvOptionsUpdate", "0");
  // Delphi 2007 has the older CppPaths key without C++\Paths, so the edit has to fall back to it;
  // C++ Builder 6 above has the newer key.
  put(r, HKCU, "Software\\Borland\\BDS\\5.0\\CppPaths", "IncludePath", "$(BDS)\\include");
  put(r, HKCU, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win32", "Search Path", "$(BDSLIB)\\$(Platform)\\release");
  put(r, HKCU, "Software\\Embarcadero\\BDS\\23.0\\Library\\Win64", "Search Path", "$(BDSLIB)\\$(Platform)\\release");
  put(r, HKCU, "Software\\Embarcadero\\BDS\\23.0\\C++\\Paths", "IncludePath", "$(BDSINCLUDE)");
  put(r, HKCU, "Software\\Embarcadero\\BDS\\23.0\\C++\\Paths\\Win64", "IncludePath", "$(BDSINCLUDE)\\x64");
  put(r, HKCU, "Software\\Embarcadero\\BDS\\23.0\\Known Packages", "$(BDS)\\bin\\dclstd290.bpl", "Standard");
  put(r, HKCU, "Software\\Embarcadero\\BDS\\23.0\\Disabled Packages", "C:\\Old\\old.bpl", "Old");
  // The products ask for a component to be removed from the page Halvex. This machine has the page
  // Standard alone, so its palette must come through unchanged.
  put(r, HKCU, "Software\\Embarcadero\\BDS\\23.0\\Palette", "Standard", "TButton;TEdit;");
  // The IDE's own 64-bit list has to exist for a 64-bit package to be registered, as a missing
  // list is not created.
  put(r, HKCU, "Software\\Embarcadero\\BDS\\23.0\\Known Packages x64", "$(BDS)\\bin64\\dclstd290.bpl", "Standard");
  put(r, HKCU, "Software\\Embarcadero\\BDS\\23.0\\Disabled Packages x64", "C:\\Old\\old64.bpl", "Old");
  put(r, HKCR, ".txt", "", "txtfile");

  f.addFolder("C:\\WINDOWS\\system32");
  f.addFile("C:\\WINDOWS\\system32\\kernel32.dll", "MZ");
  // A 64-bit Windows as the 32-bit setup sees it: the native folder apart.
  f.addFolder("C:\\WINDOWS\\Sysnative");
  // The contents differ from those in system32, so a test can tell which of the two folders a file
  // was read from.
  f.addFile("C:\\WINDOWS\\Sysnative\\kernel32.dll", "MZ 64");
  for (const auto& [root, help] : std::vector<std::pair<std::string, std::string>>{{kD7Root, "d7"},
                                                                                  {kCB6Root, "bcb6"}}) {
    // The two older IDEs get help files named after their own prefix, d7 and bcb6. These are the
    // endings that IsDocumentedLeftover later accepts as changed.
    for (const char* ext : {".ohi", ".ohc", ".ohl", ".cnt"})
      f.addFile(root + "\\Help\\" + help + ext, ":Base " + help + "\r\n");
    f.addFile(root + "\\Help\\" + help + ".gid", "cache");
    f.addFolder(root + "\\Lib");
    f.addFolder(root + "\\Include");
  }
  for (const std::string root : {kD2007Root, kRS12Root}) {
    f.addFile(root + "\\Help\\Doc\\H2Reg.exe", "MZ h2reg");
    f.addFile(root + "\\Lib\\rtl.dcu", "rtl");
    f.addFolder(root + "\\Include");
  }
}

void BuildSingleProductFolder(fakes::FakePlatform& machine) {
  requiredFiles(machine);
  const std::string product = buildProduct(machine, "Halvex Grid", "G", true, true);
  // setup.ini names GShared.eid, yet a copy has to lie beside it as Shared.eid. It is made after
  // buildProduct, which writes the pack it is taken from.
  machine.files.copyFile(std::string(kSetupFolder) + "GShared.eid", std::string(kSetupFolder) + "Shared.eid", false);
  // The final message holds a backslash and the letter n as two characters, not a line break,
  // since an ini value has to stay on one line.
  machine.files.addFile(std::string(kSetupFolder) + "setup.ini",
                        "[Main]\r\nProductName=Halvex Grid\r\nProductVersion=2.5\r\nCompanyName=Halvex\r\n"
                        "DefaultDir=Halvex Grid\r\nSharedPack=GShared.eid\r\nSourcePack=GSource.eid\r\nLogoFile=Halvex.bmp\r\n"
                        "FinalMessage=Thank you\\nfor choosing Halvex Grid\r\n" +
                            product);
}

// Makes a folder for any name, version and prefix, so that two calls can stand for an older and a
// newer release. An empty upgradeCode leaves the line out altogether instead of writing an empty
// setting.
void BuildRelease(fakes::FakePlatform& machine, const std::string& name, const std::string& version,
                  const std::string& upgradeCode, const std::string& prefix) {
  requiredFiles(machine);
  const std::string product = buildProduct(machine, name, prefix, true, true);
  machine.files.copyFile(std::string(kSetupFolder) + prefix + "Shared.eid", std::string(kSetupFolder) + "Shared.eid",
                         false);
  machine.files.addFile(std::string(kSetupFolder) + "setup.ini",
                        "[Main]\r\nProductName=" + name + "\r\nProductVersion=" + version +
                            "\r\nCompanyName=Halvex\r\nDefaultDir=" + name + "\r\nSharedPack=" + prefix +
                            "Shared.eid\r\nSourcePack=" + prefix + "Source.eid\r\nLogoFile=Halvex.bmp\r\n" +
                            (upgradeCode.empty() ? "" : "UpgradeCode=" + upgradeCode + "\r\n") + product);
}

// A set of two products in one folder. The prefixes C and E keep their packs apart, such as
// CD7.eid and ED7.eid. Editors goes without the C++ Builder 6 pack and the file type, so the
// products differ in what they install.
void BuildTwoProductSet(fakes::FakePlatform& machine) {
  requiredFiles(machine);
  auto& f = machine.files;
  f.addFile(std::string(kSetupFolder) + "charts.ini",
            "[Main]\r\nProductName=Halvex Charts\r\nProductVersion=1.2\r\nCompanyName=Halvex\r\n"
            "DefaultDir=Halvex\\Charts\r\nSharedPack=CShared.eid\r\nSourcePack=CSource.eid\r\n" +
                buildProduct(machine, "Halvex Charts", "C", true, true));
  f.addFile(std::string(kSetupFolder) + "editors.ini",
            "[Main]\r\nProductName=Halvex Editors\r\nProductVersion=4.0\r\nCompanyName=Halvex\r\n"
            "DefaultDir=Editors\r\nSharedPack=EShared.eid\r\nSourcePack=ESource.eid\r\n" +
                buildProduct(machine, "Halvex Editors", "E", false, false));
  f.copyFile(std::string(kSetupFolder) + "CShared.eid", std::string(kSetupFolder) + "Shared.eid", false);
  // Names the two product files through the sections Product1 and Product2; the numbering starts
  // at 1 and has to agree with ProductCount.
  f.addFile(std::string(kSetupFolder) + "setup.ini",
            "[Main]\r\nProductName=Halvex Suite\r\nProductVersion=3.0\r\nCompanyName=Halvex\r\n"
            "DefaultDir=Halvex Suite\r\nSharedPack=Shared.eid\r\nLogoFile=Halvex.bmp\r\nFinalMessage=Suite done\r\n"
            "[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=2\r\n"
            "[Product1]\r\nSetupFile=charts.ini\r\nDescription=Charts\r\n"
            "[Product2]\r\nSetupFile=editors.ini\r\nDescription=Editors\r\n");
}

// Gives one line for each registry entry and path. A file reads "path = contents" and a folder
// ends in a backslash, so a changed file and a file replaced by a folder both show as different
// lines.
std::vector<std::string> MachineState(fakes::FakePlatform& machine) {
  auto state = machine.registry.dump();
  for (const auto& path : machine.files.allPaths())
    state.push_back(machine.files.fileExists(path) ? path + " = " + machine.files.contents(path) : path + "\\");
  return state;
}

// Lists lines that went away first, then lines that came. A changed value appears twice, with its
// old text after "- " and its new one after "+ ". From A, B to B, C the result is "- A", "+ C".
// Order and repeated lines do not count, as each line is merely looked up in the other list.
std::vector<std::string> Difference(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<std::string> out;
  for (const auto& line : before)
    if (std::find(after.begin(), after.end(), line) == after.end()) out.push_back("- " + line);
  for (const auto& line : after)
    if (std::find(before.begin(), before.end(), line) == before.end()) out.push_back("+ " + line);
  return out;
}

namespace {

// The length is compared first, since the subtraction in the substr call would wrap around for a
// text shorter than the ending.
bool endsWithNoCase(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && text::equalsNoCase(s.substr(s.size() - end.size()), end);
}

}  // namespace

// Takes a line as Difference writes it, sign and blank included, and says whether it is one of the
// traces that may remain after uninstalling.
bool IsDocumentedLeftover(const std::string& line) {
  const std::string entry = line.substr(2);
  // For a folder or any other line without " = " find gives npos, and substr then returns the
  // whole entry.
  const std::string path = entry.substr(0, entry.find(" = "));
  // The 6 is the length of "\Help\", so the start of the path is cut to exactly the text it is
  // compared with. Letter case does not count.
  for (const std::string root : {kD7Root, kCB6Root})
    if (text::equalsNoCase(path.substr(0, root.size() + 6), root + "\\Help\\"))
      for (const char* ext : {".ohi", ".ohc", ".ohl", ".cnt", ".gid"})
        if (endsWithNoCase(path, ext)) return true;
  // Looks at the entry without its sign, so values that were removed from this list and values
  // that were added both pass.
  if (entry.find("\\Disabled Packages\\[") != std::string::npos) return true;
  if (entry.find("\\Disabled Packages x64\\[") != std::string::npos) return true;
  if (entry.find("\\Palette\\[") != std::string::npos) return true;
  // Compared with its sign: the key may be left over as an addition, but its disappearance would
  // be reported.
  return line == "+ HKCU\\SOFTWARE\\Halvex";
}

// An empty result means that the machine is back to its first state, apart from the accepted
// leftovers.
std::vector<std::string> UndocumentedDifference(const std::vector<std::string>& before,
                                                const std::vector<std::string>& after) {
  auto diff = Difference(before, after);
  std::erase_if(diff, IsDocumentedLeftover);
  return diff;
}

// The members build on one another, context on state, progress on context and run on both. C++
// initialises them in the order of their declaration, not of this list, so that order matters.
// prepared is still empty here; Prepare assigns into the same object later, so its environments
// keep their address.
Installation::Installation(fakes::FakePlatform& m)
    : machine(m),
      context{m.platform, state, {}, kSetupFolder, {}, {}, {}},
      progress(context, view),
      run(context, progress, prepared.environments) {}

// Has to come before Accept and Run, as it reads the settings and fills in the choices a user
// would make. An empty rows list keeps the environments as PrepareRun checked them.
void Installation::Prepare(const std::string& destination, const std::vector<int>& rows) {
  run::LogoFileCheck background(machine.files);
  prepared = run::PrepareRun(machine.platform, kSetupFolder, state, background);
  // Sets every item, not just the listed ones: with rows 6 and 26, an environment that was checked
  // beforehand is cleared. A row that is not among the items has no effect.
  if (!rows.empty())
    for (auto& item : prepared.environments.items)
      item.checked = std::find(rows.begin(), rows.end(), item.row) != rows.end();
  context.choices.destination = destination;
  // The first settings are those of the set or of the single product. at() throws if none were
  // read, where an index in brackets would be undefined.
  const auto& set = state.SetupSettings.at(0);
  // A single product leaves this list empty; the two-product set gives two entries, both true.
  context.choices.productsChecked.assign(set.MultipleProducts ? set.ProductCount : 0, true);
  context.choices.agreementLines = prepared.agreementLines;
}

// Turns the result of a step into go on or stop. No outcome means go on. Otherwise the message is
// shown if there is one, the outcome is kept in stopped, and false tells the caller to end.
bool Installation::goesOn(std::optional<RunOutcome> outcome) {
  if (!outcome) return true;
  if (!outcome->message.empty())
    machine.platform.boxes.show(platform::BoxKind::Error, outcome->message, platform::Buttons::Ok);
  // Moved after the message has been shown, because the outcome must not be read once it has been
  // handed over.
  stopped = std::move(outcome);
  return false;
}

// The plain path through an installation. Finish is left out unless the status is Normal, and an
// exception goes on to the test, whereas InstallAsTheWizard catches those of Accept and Finish.
void Installation::All(const std::string& destination) {
  Prepare(destination);
  if (!Accept()) return;
  Run();
  if (progress.InstallStatus == InstallState::Normal) Finish();
}

InstallOutcome InstallAsTheWizard(fakes::FakePlatform& machine, const std::string& destination,
                                  const std::vector<int>& rows, const std::function<void()>& arm) {
  InstallOutcome out;
  Installation setup(machine);
  setup.Prepare(destination, rows);
  // Called between Prepare and Accept, so that faults a test arms here strike the installation
  // itself and not the reading of the settings.
  if (arm) arm();
  try {
    out.accepted = setup.Accept();
  } catch (const std::exception& e) {
    out.message = e.what();  // reaches the window's boundary, which shows it; the page stays
  }
  if (out.accepted) {
    setup.Run();
    // Read before Finish, so the result tells how the installation ended even if Finish throws.
    out.status = setup.progress.InstallStatus;
    if (!setup.stopped) {
      try {
        setup.Finish();
      } catch (const std::exception& e) {
        out.message = e.what();
      }
    }
  }
  // The reason for a stop takes the place of a message caught earlier.
  if (setup.stopped) out.message = setup.stopped->message;
  setup.state.UninstallLog.reset();
  return out;
}

// Plays the uninstaller from its start to the closing of its window, including the deletion of its
// own files, which the engine leaves to a batch file.
uninstall::UninstallExitCode Uninstall(fakes::FakePlatform& machine, const std::string& logFile) {
  // A process of its own: setup's current folder does not hold on to anything.
  machine.files.setCurrentFolder("C:\\");
  // The uninstaller that lies beside the log.
  const std::string program = machine.system.program;
  // The program path is part of the machine, so the old one is kept and put back after the run; a
  // setup that started this uninstaller goes on under its own path.
  machine.system.program = text::folderPart(logFile) + "uninstall.exe";
  uninstall::THXUninstall engine(machine.platform, logFile);
  engine.Run();
  machine.system.program = program;
  // As the uninstaller's window ends.
  const auto code = !engine.NotUndone().empty()          ? uninstall::UninstallExitCode::NotAllUndone
                    : !engine.LeftForRestart().empty() ? uninstall::UninstallExitCode::RestartNeeded
                                                       : uninstall::UninstallExitCode::Done;
  // The engine is asked after Run, and the backslash lets the file names below be appended
  // directly.
  const std::string folder = text::withTrailingBackslash(engine.LogFolder());
  // The batch file's DEL /F: read-only or not.
  for (const char* name : {"uninstall.exe", "uninstall.log", "uninstall.bat"}) {
    machine.files.setReadOnly(folder + name, false);
    machine.files.deleteFile(folder + name);
  }
  // The three files are gone either way, but the folder stays if the engine does not ask for its
  // removal.
  if (!engine.RemoveLogFolder()) return code;
  std::string bare = text::withoutTrailingBackslash(folder);
  machine.files.removeFolder(bare);
  for (int level = 0; level < engine.LogFolderParents(); ++level) {
    // folderPart returns the parent with its backslash. It is cut off so that the next round moves
    // up another level: with one parent, C:\P\Halvex\Charts is followed by C:\P\Halvex.
    bare = text::withoutTrailingBackslash(text::folderPart(bare));
    machine.files.removeFolder(bare);
  }
  return code;
}

// Lets a setup under test start an earlier release's uninstaller: the start of a program on this
// machine runs Uninstall and hands back its exit code as a process would. The machine is captured
// by reference, so it has to stay where it is for as long as the hook is set.
void InstallUninstallerProgram(fakes::FakePlatform& machine) {
  machine.shell.onStart = [&machine](const std::string& program,
                                     const std::string& parameters) -> std::optional<std::uint32_t> {
    try {
      // The parsed result is not used. The call is there so that parameters the real program would
      // refuse give BadCommandLine before anything is removed.
      uninstall::ParseUninstallCommandLine(parameters);
    } catch (const std::exception&) {
      return static_cast<std::uint32_t>(uninstall::UninstallExitCode::BadCommandLine);
    }
    const std::string log = text::folderPart(program) + "uninstall.log";
    // Tested before the engine is built, so a start without a log beside the program ends with
    // LogUnreadable and leaves the machine as it was.
    if (!machine.files.fileExists(log)) return static_cast<std::uint32_t>(uninstall::UninstallExitCode::LogUnreadable);
    return static_cast<std::uint32_t>(Uninstall(machine, log));
  };
}

}  // namespace hx::install::testing
