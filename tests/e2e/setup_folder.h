// A setup folder made by our own pack writer, and a machine prepared with
// six environments (Delphi 7, C++Builder 6, Delphi 2007, RAD Studio 11, and
// RAD Studio 12 and 13 with their 64-bit IDE), for driving the real setup.exe.
#pragma once

#include <string>
#include <vector>

#include "win32_platform.h"

namespace hx::e2e {

// The source tree's samples as Wine shows the host's root, with a trailing backslash.
std::string samplesFolder();

struct SetupFolderOptions {
  std::string name;             // distinct per case: the folders below C:\HxE2E\<name>
  bool noLibFiles = false;      // no library packs, no environments page
  bool productSet = false;      // two products: MyLib Core and MyLib Charts
  bool damagedLibraryPack = false;  // D7.eid cut short after its file table
  std::size_t largeFiles = 0;   // this many incompressible 4 MB files in the source pack
  std::string finalMessage{};   // [Main] FinalMessage of a single product, as the file spells it
  std::string productName{};    // [Main] ProductName of a single product, and its unit's name without blanks;
                                // MyLib when empty
  // Delphi 7's runtime package of a single product, in its library pack and named in its section:
  // two products that ship the same package share it in the system folder.
  // Its bytes name the product, so that the copy in place tells whose it is.
  std::string runtimePackage{};
  // The same for the 64-bit IDE of RAD Studio 12: its runtime package in the
  // x64 folder of its library pack, for the 64-bit system folder.
  std::string runtimePackage64{};
  // A single product whose one library pack is for RAD Studio 10.2 (D25), which
  // the machine does not have: setup detects no environment.
  bool onlyAbsentEnvironment = false;
};

struct SetupFolder {
  std::string folder;       // C:\HxE2E\<name>\Setup\ holding setup.exe
  std::string destination;  // C:\HxE2E\<name>\Dest\MyLib (not there yet)
  std::string setupExe;
  std::string license;      // the agreement text in Shared.eid
};

SetupFolder makeSetupFolder(win32::Win32Platform& p, const SetupFolderOptions& options);

// Keys and folders of the six environments; idempotent.
void prepareMachine(win32::Win32Platform& p);

// Everything an installation can touch, one line per file, key and value,
// sorted: the files below C:\HxE2E and the environments' folders, the
// system folder's entries and their counts in SharedDLLs, the environments'
// and the products' keys, the Add/Remove Programs entries and the file
// associations of the products made here and of the samples.
std::vector<std::string> machineState(win32::Win32Platform& p);

// Lines only in `after`, and lines only in `before` prefixed with "-".
std::vector<std::string> difference(const std::vector<std::string>& before, const std::vector<std::string>& after);

}  // namespace hx::e2e
