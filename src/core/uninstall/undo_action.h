// One undo action of the uninstaller, made from one log entry: what the
// real run carries out and what the dry run describes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "uninstlog/log_line.h"

namespace hx::uninstall {

enum TUninstallStep : int {
  usHelpFiles = 0,
  usFiles = 1,
  usFolders = 2,
  usRegistryValues = 3,
  usRegistryKeys = 4,
};
inline constexpr int kStepCount = 5;

struct UndoAction {
  enum class Kind {
    RunHelpTool,   // path: the tool, text: its command file
    DeleteFile,    // path
    ReleaseSharedFile,  // path, name: its count in SharedDLLs (view64: in the 64-bit view)
    PutBackFile,   // path: the file, text: the copy setup kept of it
    RemoveFolder,  // path, only when empty
    RestoreValue,  // root, path: key, name, text: the old text
    RestoreDword,  // root, path: key, name, number: the old number
    DeleteValue,   // root, path: key, name (the value did not exist before setup)
    CutFromValue,  // root, path: key, name, text: what setup added
    DeleteKey,     // root, path: key, with everything below it
    // path: the Active Setup entry below HKLM (view64), text: the step's
    // program. The entry made newer, the running user's registration out.
    RetirePerUserStep,
  };
  Kind kind;
  platform::RootKey root = platform::RootKey::LocalMachine;
  std::string path;
  std::string name;
  std::string text;
  // CutFromValue of a value setup created: deleted when nothing but what
  // setup added was in it, so that no empty value is left behind.
  bool deleteWhenEmpty = false;
  std::uint32_t number = 0;
  bool view64 = false;
  // The log line it came from, as the engine holds the lines; -1: none.
  int line = -1;
};

// The step a line kind belongs to; kStepCount for kinds no step undoes.
int KindClass(char kind);

// The action for a parsed entry of the given step.
UndoAction ActionFor(TUninstallStep step, const uninstlog::LogLine& entry);

// The parameters that unregister the help named by a command file.
std::string HelpUnregisterParameters(const std::string& commandFile);

// One line saying what the action does, for the dry run.
std::string Describe(const UndoAction& action);

// Puts the entries that name the same file (deleted, counted or put back) in
// reverse order among the places they hold, the others staying where they
// are, so that a file two installations wrote over ends as it was before the
// first of them.
void NewestFirstPerFile(std::vector<UndoAction>& files);

// Puts the entries that name the same registry value in reverse order among
// the places they hold, the others staying where they are, so that the
// value ends with the text it had before the first of them.
void NewestFirstPerValue(std::vector<UndoAction>& values);

}  // namespace hx::uninstall
