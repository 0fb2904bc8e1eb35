/*
 * Builds on the machine the state that an installer leaves behind, then reports how much of that
 * state is still there. Preparation runs in three phases: the state before setup, the changes of
 * setup with their log records, and later changes by others that go unrecorded. Records gather in
 * one string that is written as uninstall.log at the end of the second phase, so the position of a
 * step decides whether the log knows it. The returned paths and keys are what the state report
 * works from, so both functions speak of the same items.
 */
#include "sample_installation.h"

#include "platform/registry.h"
#include "uninstlog/log_line.h"
#include "uninstlog/uUninstallConst.h"

namespace hx::e2e {

using platform::RegistryAccess;
using platform::RootKey;
using namespace uninstlog;

SampleInstallation prepareSampleInstallation(win32::Win32Platform& p, const std::string& name,
                                             const std::string& uninstaller) {
  SampleInstallation s;
  s.name = name;
  s.root = "C:\\HxE2E\\" + name + "\\";
  // Characters in the folder name that would mislead the command
  // interpreter if the batch file did not quote them.
  s.installDir = s.root + "Halvex & Grid (x86) !\\";
  s.sharedDir = s.root + "Shared\\Halvex\\";
  s.userFile = s.sharedDir + "my notes.txt";
  // This key is stored without a leading backslash, unlike the library key and the two HKCR keys
  // below. The log record uses it as it stands, while the openKey calls put the backslash in
  // front.
  s.productKey = "Software\\HxE2E\\" + name + "\\Halvex Grid";
  s.libraryKey = "\\Software\\HxE2E\\" + name + "\\IDE\\7.0\\Library";
  s.assocExt = "\\.hxg" + name;
  s.assocProgId = "\\HxE2E" + name + ".Document";
  s.productCaptionPrefix = "Halvex Grid 2.5 (Installation Date: ";
  const std::string dir = s.installDir.substr(0, s.installDir.size() - 1);  // as the user typed it

  auto& fs = p.files;
  fs.createFolderPath(s.root);
  std::string log;
  // Only extends the text in memory. Records keep the order of the calls, and nothing reaches the
  // disk until the log is written below.
  auto add = [&](char kind, const std::string& f1, const std::string& f2 = "", const std::string& f3 = "") {
    log += formatLine({kind, f1, f2, f3});
  };
  add(ukHeader, "Halvex Grid", "2.5", p.system.localDateTimeText());
  add(ukFolder, dir);
  fs.createFolderPath(s.installDir);

  // Before setup: an IDE library key with a version and a search path, and
  // an extension owned by another program.
  RegistryAccess reg(p.registry, RootKey::CurrentUser);
  reg.openKey(s.libraryKey, true);
  reg.writeString("Version", "7.0");
  s.searchPathBefore = "$(DELPHI)\\Lib;$(DELPHI)\\Bin";
  reg.writeString("Search Path", s.searchPathBefore);
  RegistryAccess hkcr(p.registry, RootKey::ClassesRoot);
  hkcr.openKey(s.assocExt, true);
  hkcr.writeString("", "OldApp.Document");

  // What setup did, recorded as it went.
  reg.openKey("\\" + s.productKey, true);
  add(ukKeyCreatedHKCU, s.productKey);
  reg.writeString("InstallDir", dir);
  // The empty last field stands where the records for Version and the extension carry the old
  // value: InstallDir has none to restore.
  add(ukValueChangedHKCU, s.productKey, "InstallDir", "");
  reg.openKey(s.libraryKey, false);
  reg.writeString("Version", "9.0");
  add(ukValueChangedHKCU, s.libraryKey, "Version", "7.0");
  // The record holds only the added text, with its semicolon. Cutting "...\Lib;" out of
  // "...\Lib;$(DELPHI)\Lib;$(DELPHI)\Bin" gives exactly the earlier path, and still does after
  // others have appended entries.
  const std::string added = s.installDir + "Lib;";
  reg.writeString("Search Path", added + s.searchPathBefore);
  add(ukValueExtendedHKCU, s.libraryKey, "Search Path", added);
  hkcr.openKey(s.assocProgId + "\\shell\\open\\command", true);
  add(ukKeyCreatedHKCR, s.assocProgId);
  hkcr.writeString("", "\"" + s.installDir + "viewer.exe\" \"%1\"");
  hkcr.openKey(s.assocExt, false);
  hkcr.writeString("", "HxE2E" + name + ".Document");
  add(ukValueChangedHKCR, s.assocExt, "", "OldApp.Document");  // the key's default value

  // Parents stand before their children, such as Lib before Lib\Sub, so the log lists folders in
  // the order they came into being.
  for (const std::string& folder : {s.installDir + "Lib", s.installDir + "Lib\\Sub", s.root + "Shared",
                                    s.sharedDir.substr(0, s.sharedDir.size() - 1), s.installDir + "Source"}) {
    fs.createFolderPath(folder);
    add(ukFolder, folder);
    s.recordedFolders.push_back(folder);
  }
  for (const std::string& file : {s.installDir + "Lib\\HxGrid.dcu", s.installDir + "Lib\\Sub\\HxGrid.res",
                                  s.sharedDir + "HxGrid70.bpl", s.installDir + "Source\\HxGrid.pas",
                                  s.installDir + "readme.txt"}) {
    fs.writeAll(file, "contents of " + file);
    add(ukFile, file);
    s.recordedFiles.push_back(file);
  }
  // The uninstaller gets a record but no place in recordedFiles, because describeState reports it
  // with the product's own files.
  fs.copyFile(uninstaller, s.installDir + "uninstall.exe", false);
  add(ukFile, s.installDir + "uninstall.exe");
  fs.writeAll(s.installDir + "uninstall.log", log);

  // After setup: other programs and the user go on changing things.
  s.searchPathAfterOthers = s.searchPathBefore + ";C:\\Other\\Lib";
  reg.openKey(s.libraryKey, false);
  // The added entry stays in front and the foreign one goes to the end, so removing the former
  // must leave searchPathAfterOthers.
  reg.writeString("Search Path", added + s.searchPathAfterOthers);
  reg.openKey("\\" + s.productKey + "\\Added Later", true);
  reg.writeString("Option", "1");
  fs.writeAll(s.userFile, "mine");
  return s;
}

std::vector<std::string> describeState(win32::Win32Platform& p, const SampleInstallation& s) {
  std::vector<std::string> out;
  auto exists = [&](const std::string& path) {
    return p.files.fileExists(path) ? "present" : p.files.folderExists(path) ? "present" : "gone";
  };
  out.push_back("folder " + s.installDir + ": " + exists(s.installDir));
  for (const auto& f : s.recordedFolders) out.push_back("folder " + f + ": " + exists(f));
  for (const auto& f : s.recordedFiles) out.push_back("file " + f + ": " + exists(f));
  // The batch file is not created by the preparation; it is listed so that one left by an
  // uninstaller shows up.
  for (const char* own : {"uninstall.exe", "uninstall.log", "uninstall.bat"})
    out.push_back("file " + s.installDir + own + ": " + exists(s.installDir + own));
  out.push_back("unrecorded file " + s.userFile + ": " + exists(s.userFile));
  RegistryAccess reg(p.registry, RootKey::CurrentUser);
  out.push_back("key HKCU\\" + s.productKey + ": " + (reg.keyExists(s.productKey) ? "present" : "gone"));
  // Without the key both lines are left out rather than shown empty, so the number of lines
  // depends on the state.
  if (reg.openKey(s.libraryKey, false)) {
    out.push_back("HKCU" + s.libraryKey + " Version = \"" + reg.readString("Version") + "\"");
    out.push_back("HKCU" + s.libraryKey + " Search Path = \"" + reg.readString("Search Path") + "\"");
  }
  RegistryAccess hkcr(p.registry, RootKey::ClassesRoot);
  out.push_back("key HKCR" + s.assocProgId + ": " + (hkcr.keyExists(s.assocProgId) ? "present" : "gone"));
  if (hkcr.openKey(s.assocExt, false))
    out.push_back("HKCR" + s.assocExt + " (default) = \"" + hkcr.readString("") + "\"");
  return out;
}

}  // namespace hx::e2e
