// What a contract case works on: an implementation of an interface and a
// scratch place in it that nothing else uses.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/registry.h"
#include "platform/shell.h"

namespace hx::contract {

struct FileSystemSubject {
  std::string name;
  std::function<platform::FileSystem&()> fs;
  std::function<std::string()> scratch;  // a new empty folder, trailing backslash
  // Makes `link` a link to the folder `target`; false when the platform
  // cannot make one here.
  std::function<bool(const std::string& link, const std::string& target)> makeFolderLink;
  // Makes `link` a second name of the file `target` (`hard`) or a symbolic
  // link to it; false when the platform cannot make one here.
  std::function<bool(const std::string& link, const std::string& target, bool hard)> makeFileLink;
  // An empty folder, trailing backslash, on another volume than the scratch
  // folders; empty (or no function) when there is none at hand.
  std::function<std::string()> otherVolume = {};
  // What this file system leaves out by design, each with the reason (empty:
  // it has it). The cases that need it are skipped and say why.
  std::string noShareModes = {};
  std::string noDeleteAtRestart = {};
  std::string noDriveLetters = {};
  std::string noClassicPathLimit = {};
};

struct RegistrySubject {
  std::string name;
  std::function<platform::RegistryBackend&()> registry;
  std::function<std::string()> scratchKey;  // a new key path below HKEY_CURRENT_USER
};

// `program` waits the milliseconds given as its parameters, then ends.
struct ShellSubject {
  std::string name;
  std::function<platform::Shell&()> shell;
  std::string program;
  std::string missingProgram;
};

// Provided by posix_subjects.cpp natively and win32_subjects.cpp under Wine.
std::vector<FileSystemSubject> fileSystemSubjects();
std::vector<RegistrySubject> registrySubjects();
std::vector<ShellSubject> shellSubjects();

}  // namespace hx::contract
