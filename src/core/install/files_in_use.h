// The programs that hold files setup is about to replace: found before the
// first file is written, so that the user (or the log of a silent run) reads
// which programs to close rather than a failure halfway through, and named
// again when a file is still held at the moment it is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/install_context.h"
#include "platform/processes.h"

namespace hx::install {

struct FilesInUse {
  std::vector<std::string> files;               // the files found held, in the order asked
  std::vector<platform::ProcessInfo> holders;   // the programs found holding them
  // Nobody could be named as holding the files (a system whose Restart
  // Manager names nobody, a file held open rather than loaded): `holders`
  // are then the environments' IDEs that run, the likely holders.
  bool holdersLikely = false;
  bool empty() const { return files.empty(); }
};

// The existing files the run is about to replace: the entries of every pack
// it unpacks that are already there (the destination, the library folders)
// and the runtime packages in the system folders. A pack whose table cannot
// be read adds nothing: the engine reports it in its own words.
std::vector<std::string> FilesToReplace(InstallContext& context);

// Which of `files` are held, and by whom: the Restart Manager's answer,
// else the programs that have one of them loaded, else the running IDEs.
FilesInUse FindFilesInUse(platform::Processes& processes, const std::vector<std::string>& files);

// A program as the user knows it: "RAD Studio 12 Athens for Win32 and Win64
// (bds.exe, process 4812)". An IDE's program below an environment's RootDir
// bears the environment's name, any other program the name it gives itself,
// else its file's.
std::string HolderText(const platform::ProcessInfo& process, const InstallContext& context);

// The box that names the holders and offers Retry and Cancel.
std::string FilesInUseText(const FilesInUse& found, const InstallContext& context);

// Asks until no file the run replaces is held or the answer is Cancel (the
// answer of every run without a window). True when the run may go on.
bool CheckFilesInUse(InstallContext& context);

// Setup's message for a file it could not write because a program holds it
// (a program started after the check): nothing when the file is not held.
std::optional<std::string> HeldFileMessage(InstallContext& context, const std::string& file);

}  // namespace hx::install
