/*
 * Builds the inputs of the setup.exe tests and reads back what a run left. prepareMachine writes
 * the registry keys and folders of the pretended environments, and makeSetupFolder fills a folder
 * with the programs, ini files and packs that a setup is started from. A test then takes
 * machineState before and after a run and passes both lists to difference. The environment table
 * ties these together: its section names go into both the ini text and the pack file names, and
 * its keys and folders into the prepared machine. Nothing is cached between calls; the state lives
 * in the platform's files and registry.
 */
#include "setup_folder.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "driver.h"
#include "pack/pack_writer.h"

namespace hx::e2e {

// HX_SAMPLES_DIR must be a string literal, since it is joined to "Z:" at compile time. A directory
// /src/samples comes back as Z:\src\samples\, so callers append a file name directly.
std::string samplesFolder() {
  std::string path = "Z:" HX_SAMPLES_DIR;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path + "\\";
}

namespace {

using platform::RootKey;

struct Environment {
  // Used three ways: as the ini section, as the tail of the library pack's name (prefix Core and
  // D7 give CoreD7.eid), and to pick the environment that gets a runtime package.
  const char* section;
  const char* userKey;     // below HKCU
  const char* machineKey;  // below HKLM, 32-bit view
  // No trailing backslash: prepareMachine appends "\Bin" and the like to it.
  const char* rootDir;
  bool ide64;              // a 64-bit IDE: "Known Packages x64" below the user key
};

// Each with the key its release writes.
const Environment kEnvironments[] = {
    {"D7", "Software\\Borland\\Delphi\\7.0", "Software\\Borland\\Delphi\\7.0", "C:\\HxIDE\\Delphi7", false},
    {"CB6", "Software\\Borland\\C++Builder\\6.0", "Software\\Borland\\C++Builder\\6.0", "C:\\HxIDE\\CBuilder6", false},
    {"D11", "Software\\Borland\\BDS\\5.0", "Software\\Borland\\BDS\\5.0", "C:\\HxIDE\\BDS5", false},
    {"D28", "Software\\Embarcadero\\BDS\\22.0", "Software\\Embarcadero\\BDS\\22.0", "C:\\HxIDE\\Studio22", false},
    {"D29", "Software\\Embarcadero\\BDS\\23.0", "Software\\Embarcadero\\BDS\\23.0", "C:\\HxIDE\\Studio23", true},
    {"D37", "Software\\Embarcadero\\BDS\\37.0", "Software\\Embarcadero\\BDS\\37.0", "C:\\HxIDE\\Studio37", true},
};

// An environment prepareMachine leaves out.
const Environment kAbsentEnvironment[] = {
    {"D25", "Software\\Embarcadero\\BDS\\19.0", "Software\\Embarcadero\\BDS\\19.0", "C:\\HxIDE\\Studio19", true},
};

// The ini text and the packs must come from the same choice, or the ini would name packs that were
// not written. The span points at constant tables that live as long as the program, so it may be
// kept.
std::span<const Environment> environmentsOf(const SetupFolderOptions& o) {
  if (o.onlyAbsentEnvironment) return kAbsentEnvironment;
  return kEnvironments;
}

pack::PackItem file(const std::string& name, const std::string& path, std::string contents) {
  return pack::PackItem{name, path, false, "", std::move(contents)};
}
// A folder has no contents at all (nullopt), unlike an empty file, whose contents are an empty
// string.
pack::PackItem folderItem(const std::string& name, const std::string& path) {
  return pack::PackItem{name, path, true, "", std::nullopt};
}

// All packs made here go through this one function, so they share one fixed seed and thread count.
void writePack(win32::Win32Platform& p, const std::string& path, const std::vector<pack::PackItem>& items) {
  pack::PackWriterOptions options;
  options.seed = 11;
  options.threads = 1;
  pack::writePack(p.files, path, items, options);
}

// A 24-bit picture, 120 x 40: a white square on teal.
std::string logoBitmap() {
  // Bitmap rows are padded to a multiple of four bytes. 120 pixels of 3 bytes make 360, which
  // already is one, so no padding is written; another width might need it.
  const int w = 120, h = 40, row = w * 3;
  // 54 bytes are the file header (14) and the info header (40); with 360 * 40 pixel bytes the file
  // has 14454. Header fields not set below stay zero, which among other things means uncompressed.
  std::string b(54 + static_cast<std::size_t>(row * h), '\0');
  // Writes the low byte first, as the format wants, whatever the host's byte order: 14454 (0x3876)
  // becomes 76 38 00 00.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, w);
  // A positive height means the rows are stored bottom up. The square covers rows 4 to 35 of 40,
  // the same distance from both edges, so it looks the same either way.
  put32(22, h);
  b[26] = 1;
  b[28] = 24;
  put32(34, static_cast<std::uint32_t>(row * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool square = x >= 8 && x < 40 && y >= 4 && y < 36;
      // Pixel x = 8, y = 4 starts at 54 + 4 * 360 + 8 * 3 = 1518.
      const std::size_t at = 54 + static_cast<std::size_t>(y * row + x * 3);
      b[at] = static_cast<char>(square ? 255 : 128);      // blue
      b[at + 1] = static_cast<char>(square ? 255 : 128);  // green
      b[at + 2] = static_cast<char>(square ? 255 : 0);    // red
    }
  return b;
}

// A linear congruential generator: the same seed gives the same bytes in each run, and the
// unsigned arithmetic wraps by definition.
std::string noise(std::size_t bytes, std::uint32_t seed) {
  std::string s(bytes, '\0');
  for (auto& c : s) {
    seed = seed * 1664525u + 1013904223u;
    // Takes the top byte, because the low bits of such a generator repeat after short periods.
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

// A single product's name: its own, or MyLib.
std::string productNameOf(const SetupFolderOptions& o) { return o.productName.empty() ? "MyLib" : o.productName; }

// The pack names written here must match those productPacks gives its files for the same prefix:
// Core yields CoreShared.eid, CoreSource.eid and CoreD7.eid, an empty prefix Shared.eid,
// Source.eid and D7.eid.
std::string productIni(const std::string& name, const std::string& defaultDir, const std::string& prefix,
                       bool noLibFiles, std::span<const Environment> environments = kEnvironments,
                       const std::string& runtimePackage = "",
                       const std::string& runtimePackage64 = "") {
  std::string ini = "[Main]\r\nProductName=" + name + "\r\nProductVersion=2.0\r\nCompanyName=Halvex Software\r\n" +
                    "DefaultDir=" + defaultDir + "\r\nSharedPack=" + prefix + "Shared.eid\r\nSourcePack=" + prefix +
                    "Source.eid\r\nLogoFile=Halvex.bmp\r\n";
  if (noLibFiles) ini += "NoLibFiles=1\r\n";
  ini += "[Internal]\r\nLibFolder=Lib\r\nSourceFolder=Source\r\nDemosFolder=Demos\r\n[Help]\r\nInstallHelpIntoIDE=no\r\n";
  // Without library files there are no environment sections either, in step with productPacks,
  // which then writes no library packs.
  if (!noLibFiles)
    for (const auto& env : environments) {
      ini += std::string("[") + env.section + "]\r\nComLibPack=" + prefix + env.section + ".eid\r\n";
      // Must follow the section's own header directly, before the next environment opens another
      // section. The same condition in productPacks puts the file into the D7 pack.
      if (!runtimePackage.empty() && std::string(env.section) == "D7")
        ini += "RunTimePackageFileName=" + runtimePackage + "\r\n";
      if (!runtimePackage64.empty() && std::string(env.section) == "D29")
        ini += "RunTimePackageFileName64=" + runtimePackage64 + "\r\n";
    }
  return ini;
}

// The folder must end with a backslash, as names are appended to it. Only the prefix keeps the
// packs of several products in one setup folder apart.
void productPacks(win32::Win32Platform& p, const std::string& folder, const std::string& prefix,
                  const SetupFolderOptions& o, const std::string& license) {
  writePack(p, folder + prefix + "Shared.eid",
            {file("License.txt", "", license), file("Overview.txt", "", prefix + " overview\r\n"),
             folderItem("Docs", ""), file("Guide.txt", "Docs\\", "A guide.\r\n")});
  // setup unpacks the source pack into the product's Source folder.
  std::vector<pack::PackItem> source = {file("MyLib.pas", "", "unit MyLib;\r\n")};
  // Each file gets a seed of its own (7, 8, 9 and so on), so no two hold the same bytes.
  for (std::size_t i = 0; i < o.largeFiles; ++i)
    source.push_back(file("Large" + std::to_string(i) + ".bin", "", noise(4u << 20, 7 + i)));
  writePack(p, folder + prefix + "Source.eid", source);
  if (o.noLibFiles) return;
  // Products of their own have units of their own: the same name would be
  // one product's file written over by the other in the IDE's Lib folder.
  std::string unit = productNameOf(o);
  // "MyLib Gauges" gives the unit MyLibGauges. The members of a set may share a product name here,
  // but the prefix still separates CoreMyLib.dcu from ChartsMyLib.dcu.
  std::erase(unit, ' ');
  for (const auto& env : environmentsOf(o)) {
    const std::string pack = folder + prefix + env.section + ".eid";
    std::vector<pack::PackItem> items = {file(prefix + unit + ".dcu", "", "dcu " + std::string(env.section)),
                                         file(prefix + unit + ".dcp", "", "dcp")};
    if (!o.runtimePackage.empty() && std::string(env.section) == "D7")
      items.push_back(file(o.runtimePackage, "", "bpl of " + productNameOf(o)));
    if (!o.runtimePackage64.empty() && std::string(env.section) == "D29") {
      // The folder's own item comes before the file inside it, as with Docs in the shared pack;
      // the file's path carries the trailing backslash.
      items.push_back(folderItem("x64", ""));
      items.push_back(file(o.runtimePackage64, "x64\\", "64-bit bpl of " + productNameOf(o)));
    }
    writePack(p, pack, items);
    if (o.damagedLibraryPack && std::string(env.section) == "D7") {
      // Cuts the finished pack, so this has to follow writePack. Losing the last 20 bytes leaves
      // the start readable while file data runs past the end, which is the error the damaged pack
      // test looks for in the log. The other environments' packs stay whole.
      std::string bytes = p.files.readAll(pack);
      bytes.resize(bytes.size() - 20);
      p.files.writeAll(pack, bytes);
    }
  }
}

// The folder must end with a backslash, because "*" is appended to form the pattern. Lists what is
// below the folder but not the folder itself. A file is recorded by path and size, so a test that
// cares about its bytes has to read it.
void listFiles(win32::Win32Platform& p, const std::string& folder, std::vector<std::string>& out) {
  for (const auto& name : p.files.findFiles(folder + "*")) {
    const std::string path = folder + name;
    if (p.files.folderExists(path)) {
      out.push_back("folder " + path);
      listFiles(p, path + "\\", out);
    } else {
      out.push_back("file " + path + " " + std::to_string(p.files.readAll(path).size()));
    }
  }
}

// One line per value of the key (none when it is missing); a DWORD as its number.
void listValues(RootKey root, const std::string& rootName, const std::string& key, std::vector<std::string>& out,
                REGSAM view = KEY_WOW64_32KEY) {
  HKEY h = nullptr;
  const HKEY base = root == RootKey::CurrentUser    ? HKEY_CURRENT_USER
                    : root == RootKey::LocalMachine ? HKEY_LOCAL_MACHINE
                                                    : HKEY_CLASSES_ROOT;
  if (RegOpenKeyExA(base, key.c_str(), 0, KEY_READ | view, &h) == ERROR_SUCCESS) {
    for (DWORD i = 0;; ++i) {
      char name[512];
      // Both sizes are set anew for each value: RegEnumValueA takes the buffer's size in them and
      // overwrites it with the length it found, so a short value would otherwise shrink the room
      // for the next.
      DWORD nameSize = sizeof name, type = 0, dataSize = 0;
      BYTE data[8192];
      dataSize = sizeof data;
      if (RegEnumValueA(h, i, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS) break;
      std::string value(reinterpret_cast<char*>(data), dataSize);
      if (type == REG_DWORD && dataSize == 4) {
        DWORD number = 0;
        // Copied rather than read through a cast pointer, since the byte buffer need not be
        // aligned for a DWORD.
        std::memcpy(&number, data, 4);
        value = std::to_string(number);
      }
      while (!value.empty() && value.back() == '\0') value.pop_back();
      // Gives lines such as "value HKCU\...\Library [Search Path] = ". An empty value keeps the
      // blank after the equals sign, and the shared package test compares against exactly that.
      out.push_back("value " + rootName + "\\" + key + " [" + name + "] = " + value);
    }
    RegCloseKey(h);
  }
}

void listKey(win32::Win32Platform& p, RootKey root, const std::string& rootName, const std::string& key,
             std::vector<std::string>& out) {
  // A missing key adds nothing, so one that a run creates or removes appears as a difference.
  if (!p.registry.keyExists(root, key)) return;
  // The key has its own line, so that even one without values or subkeys is seen, like the company
  // key the tests strike from their results.
  out.push_back("key " + rootName + "\\" + key);
  listValues(root, rootName, key, out);
  for (const auto& sub : p.registry.subKeyNames(root, key)) listKey(p, root, rootName, key + "\\" + sub, out);
}

}  // namespace

// Uses kEnvironments alone. The entry of kAbsentEnvironment must stay out, or setup would detect
// it and the case without an environment would be lost.
void prepareMachine(win32::Win32Platform& p) {
  for (const auto& env : kEnvironments) {
    p.registry.openKey(RootKey::CurrentUser, env.userKey, true);
    p.registry.openKey(RootKey::CurrentUser, std::string(env.userKey) + "\\Library", true);
    if (env.ide64) p.registry.openKey(RootKey::CurrentUser, std::string(env.userKey) + "\\Known Packages x64", true);
    p.registry.openKey(RootKey::LocalMachine, env.machineKey, true);
    // Links the registry to the disk: RootDir names the folder whose Bin, Lib and Help are created
    // next.
    p.registry.writeString(RootKey::LocalMachine, env.machineKey, "RootDir", env.rootDir);
    for (const char* sub : {"\\Bin", "\\Lib", "\\Help"}) p.files.createFolderPath(env.rootDir + std::string(sub));
  }
}

SetupFolder makeSetupFolder(win32::Win32Platform& p, const SetupFolderOptions& o) {
  SetupFolder s;
  const std::string base = "C:\\HxE2E\\" + o.name + "\\";
  s.folder = base + "Setup\\";
  s.destination = base + "Dest\\MyLib";
  s.setupExe = s.folder + "setup.exe";
  s.license = "MyLib licence agreement\r\n\r\n1. You may use MyLib in your programs.\r\n2. No warranty.\r\n";
  p.files.createFolderPath(s.folder);
  // Only the parent is made. The destination itself must not exist yet: the wizard test waits for
  // setup's question whether to create it.
  p.files.createFolderPath(base + "Dest");
  for (const char* program : {"setup.exe", "uninstall.exe"})
    p.files.copyFile(ownFolder() + program, s.folder + program, false);
  p.files.writeAll(s.folder + "Halvex.bmp", logoBitmap());
  p.files.writeAll(s.folder + "Readme.txt", "Read me first.\r\n");
  p.files.writeAll(s.folder + "History.txt", "2.0: first release.\r\n");
  if (!o.productSet) {
    std::string ini = productIni(productNameOf(o), "MyLib", "", o.noLibFiles, environmentsOf(o), o.runtimePackage,
                                 o.runtimePackage64);
    // Goes in right after the first line, "[Main]", at offset 6 + 2 = 8. Appended at the end it
    // would fall into the last section instead.
    if (!o.finalMessage.empty()) ini.insert(ini.find("\r\n") + 2, "FinalMessage=" + o.finalMessage + "\r\n");
    p.files.writeAll(s.folder + "setup.ini", ini);
    productPacks(p, s.folder, "", o, s.license);
    return s;
  }
  p.files.writeAll(s.folder + "setup.ini",
                   "[Main]\r\nProductName=MyLib Suite\r\nProductVersion=2.0\r\nCompanyName=Halvex Software\r\n"
                   "DefaultDir=MyLib\r\nSharedPack=Shared.eid\r\nSourcePack=Source.eid\r\nLogoFile=Halvex.bmp\r\n"
                   "[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=2\r\n"
                   "[Product1]\r\nSetupFile=Core.ini\r\nDescription=The core units.\r\n"
                   "[Product2]\r\nSetupFile=Charts.ini\r\nDescription=Charts for MyLib.\r\n");
  // File names and prefixes repeat what the set's setup.ini says under SetupFile and what the
  // productPacks calls below use; change them together.
  p.files.writeAll(s.folder + "Core.ini", productIni("MyLib Core", "Core", "Core", false));
  p.files.writeAll(s.folder + "Charts.ini", productIni("MyLib Charts", "Charts", "Charts", false));
  // The second field is noLibFiles, so only Shared.eid and Source.eid are written. Large files and
  // damage are left at their defaults here and reach the members' packs only.
  productPacks(p, s.folder, "", SetupFolderOptions{o.name, true}, s.license);  // the set's own agreement
  SetupFolderOptions member = o;
  // The members' ini files above name no runtime package, so their packs must not carry one
  // either.
  member.runtimePackage.clear();  // a single product's
  member.runtimePackage64.clear();
  productPacks(p, s.folder, "Core", member, s.license);
  productPacks(p, s.folder, "Charts", member, s.license);
  return s;
}

std::vector<std::string> machineState(win32::Win32Platform& p) {
  std::vector<std::string> out;
  for (const char* root : {"C:\\HxE2E\\", "C:\\HxIDE\\"}) listFiles(p, root, out);
  // The kept uninstallers and their logs, and the publisher's folder itself.
  const std::string kept = keptUninstallerFolder("");
  if (p.files.folderExists(kept)) {
    // Added by hand, because listFiles reports only what lies below the folder it is given.
    out.push_back("folder " + kept);
    listFiles(p, kept, out);
  }
  // Runtime packages go to the system folder; its own files are many and
  // large, so they are listed by name only.
  const SystemFolders system = systemFolders();
  for (const auto& folder : {system.of32, system.of64}) {
    if (folder == system.of64 && folder == system.of32) break;
    for (const auto& entry : p.files.listFolder(folder))
      out.push_back((entry.kind == platform::EntryKind::File ? "file " : "folder ") + folder + entry.name);
  }
  // Their counts in both views; the key itself stays once made, as other
  // installers leave it.
  listValues(RootKey::LocalMachine, "HKLM", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", out);
  // The root is spelled differently so that a count in the 64-bit view is not mistaken for one in
  // the 32-bit view: key and value name may be the same in both.
  listValues(RootKey::LocalMachine, "HKLM(64)", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs", out,
             KEY_WOW64_64KEY);
  // Whole vendor keys rather than those of the prepared environments, so that a key setup makes
  // beside them shows up too.
  for (const char* key : {"Software\\Borland", "Software\\CodeGear", "Software\\Embarcadero", "Software\\Halvex Software"})
    listKey(p, RootKey::CurrentUser, "HKCU", key, out);
  // Entries are looked up by name. A test that installs under a new product name has to add it
  // here, or its entry goes unnoticed.
  for (const char* name : {"MyLib", "MyLib Suite", "MyLib Core", "MyLib Charts", "MyLib Gauges", "MyLib Meters",
                           "Halvex Controls", "Halvex Suite", "Halvex Dials", "Halvex Grids", "Zeta Grid 2025",
                           "Zeta Grid 2026"})
    listKey(p, RootKey::LocalMachine, "HKLM",
            std::string("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + name, out);
  // The samples' file associations.
  for (const char* key : {".hxg", "Halvex.GaugeFile", ".hxd", "Halvex.DialFile"})
    listKey(p, RootKey::ClassesRoot, "HKCR", key, out);
  // difference relies on this order.
  std::sort(out.begin(), out.end());
  return out;
}

// Both lists must be sorted, as set_difference requires. A changed value appears twice: a count
// going from 1 to 2 gives the line ending in "= 2" and, with a leading "-", the one ending in "=
// 1". Added lines come first, then removed ones, so the result as a whole need not be sorted.
std::vector<std::string> difference(const std::vector<std::string>& before, const std::vector<std::string>& after) {
  std::vector<std::string> onlyAfter, onlyBefore, out;
  std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(onlyAfter));
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(onlyBefore));
  out = onlyAfter;
  for (const auto& line : onlyBefore) out.push_back("-" + line);
  return out;
}

}  // namespace hx::e2e
