// Placing a product's files: its packs into the destination and library
// folders, the library files into the system folder and the environments'
// own folders, the documents and the uninstaller beside the product.
#pragma once

#include <functional>
#include <string>

#include "install/install_context.h"

namespace hx::install {

// What the unpacker is handed for every pack of the run.
struct UnpackHooks {
  std::function<void(int percent)> progress;
  std::function<bool()> cancelRequested;
};

// The environment gets the product's C++ headers and import libraries.
bool HasCppPersonality(const std::string& borlandProductStr);

// The product's library folder for one environment: DestDir\LibFolder\IDEName.
std::string LibDir(const InstallContext& context, int row);

// `ordinal`: the product's 0-based position in the run; `count`: the
// products of the run. Unpacking failures propagate as they are.
void UnpackProductPacks(InstallContext& context, const UnpackHooks& hooks, int ordinal, int count);
void CopyLibraryFiles(InstallContext& context, int row);
// Copies into an IDE's own folders: a file already there is kept in the
// Backup folder beside the log, for the uninstaller to put back.
// `mask`: a full path whose last part holds wildcards; `targetFolder` ends
// with a backslash and is not created. Failed copies are passed over.
void CopyFilesByMask(InstallContext& context, const std::string& mask, const std::string& targetFolder);
void CopyProductDocuments(InstallContext& context, bool readme, bool license, bool history);

}  // namespace hx::install
