#include "uninstall/undo_action.h"

#include <cstdint>
#include <map>

#include "uninstlog/per_user_places.h"
#include "uninstlog/uUninstallConst.h"
#include "util/text.h"

namespace hx::uninstall {

using namespace hx::uninstlog;
using platform::RootKey;

namespace {

std::string rootName(RootKey root) {
  switch (root) {
    case RootKey::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case RootKey::CurrentUser: return "HKEY_CURRENT_USER";
    case RootKey::LocalMachine: return "HKEY_LOCAL_MACHINE";
    default: return "HKEY_USERS";
  }
}

// Adds the separator only where the key does not bring its own: "Software\X" and "\Software\X"
// both come out as "HKEY_LOCAL_MACHINE\Software\X".
std::string keyText(RootKey root, const std::string& key) {
  return rootName(root) + (key.empty() || key.front() != '\\' ? "\\" : "") + key;
}

// The third field is the old text for a changed value, but the text to cut out for an extended
// one.
UndoAction valueAction(const LogLine& entry) {
  UndoAction action{UndoAction::Kind::RestoreValue, RootKey::LocalMachine, entry.field1, entry.field2, entry.field3};
  switch (entry.kind) {
    case ukValueChangedHKCR: action.root = RootKey::ClassesRoot; break;
    case ukValueChangedHKCU: action.root = RootKey::CurrentUser; break;
    case ukValueChangedHKLM: action.root = RootKey::LocalMachine; break;
    case ukValueExtendedHKCR: action.root = RootKey::ClassesRoot; action.kind = UndoAction::Kind::CutFromValue; break;
    case ukValueExtendedHKCU: action.root = RootKey::CurrentUser; action.kind = UndoAction::Kind::CutFromValue; break;
    // The DWORD kinds land here too; the block below then sets their root and kind anew.
    default: action.root = RootKey::LocalMachine; action.kind = UndoAction::Kind::CutFromValue; break;
  }
  if (entry.kind == ukDwordChangedHKLM || entry.kind == ukDwordChangedHKCU || entry.kind == ukDwordChangedHKCR) {
    action.root = entry.kind == ukDwordChangedHKCR   ? RootKey::ClassesRoot
                  : entry.kind == ukDwordChangedHKCU ? RootKey::CurrentUser
                                                     : RootKey::LocalMachine;
    action.kind = UndoAction::Kind::RestoreDword;
    action.text.clear();
    // An old number that does not read as one cannot be put back; the value
    // setup wrote is then deleted rather than left with setup's number.
    if (!entry.valueWasMissing && text::parseDword(entry.field3, action.number)) return action;
    action.kind = UndoAction::Kind::DeleteValue;
    return action;
  }
  // A value that was missing before setup is deleted, while one that was there but empty is still
  // set back to empty text.
  if (entry.valueWasMissing && action.kind == UndoAction::Kind::RestoreValue)
    action.kind = UndoAction::Kind::DeleteValue;
  // Even a value setup created may have been extended by others since. If setup wrote "A;" and it
  // now reads "A;B;", the cut leaves "B;" and the value stays; only an empty rest deletes it.
  if (entry.valueWasMissing && action.kind == UndoAction::Kind::CutFromValue) action.deleteWhenEmpty = true;
  return action;
}

}  // namespace

int KindClass(char kind) {
  switch (kind) {
    case ukFile: case ukSharedFile: case ukFileBackedUp: return usFiles;
    case ukHelp: return usHelpFiles;
    case ukFolder: return usFolders;
    case ukValueChangedHKLM: case ukValueChangedHKCU: case ukValueChangedHKCR:
    case ukValueExtendedHKLM: case ukValueExtendedHKCU: case ukValueExtendedHKCR:
    case ukDwordChangedHKLM: case ukDwordChangedHKCU: case ukDwordChangedHKCR:
    case ukPerUserStep:
      return usRegistryValues;
    case ukKeyCreatedHKLM: case ukKeyCreatedHKCU: case ukKeyCreatedHKCR:
      return usRegistryKeys;
    default: return kStepCount;
  }
}

UndoAction ActionFor(TUninstallStep step, const LogLine& entry) {
  using Kind = UndoAction::Kind;
  switch (step) {
    case usHelpFiles: return {Kind::RunHelpTool, RootKey::LocalMachine, entry.field1, "", entry.field2};
    case usFiles:
      if (entry.kind == ukSharedFile) {
        // Earlier setups named the count by the path as written, in the
        // 32-bit view.
        UndoAction release{Kind::ReleaseSharedFile, RootKey::LocalMachine, entry.field1,
                           entry.field2.empty() ? entry.field1 : entry.field2, {}};
        release.view64 = entry.field3 == kSharedCountView64;
        return release;
      }
      if (entry.kind == ukFileBackedUp)
        return {Kind::PutBackFile, RootKey::LocalMachine, entry.field1, {}, entry.field2};
      return {Kind::DeleteFile, RootKey::LocalMachine, entry.field1, {}, {}};
    case usFolders: return {Kind::RemoveFolder, RootKey::LocalMachine, entry.field1, {}, {}};
    case usRegistryValues:
      if (entry.kind == ukPerUserStep) {
        UndoAction retire{Kind::RetirePerUserStep, RootKey::LocalMachine, entry.field1, {}, entry.field2};
        retire.view64 = entry.field3 == kSharedCountView64;
        return retire;
      }
      return valueAction(entry);
    case usRegistryKeys:
    default: {
      const RootKey root = entry.kind == ukKeyCreatedHKCR   ? RootKey::ClassesRoot
                           : entry.kind == ukKeyCreatedHKCU ? RootKey::CurrentUser
                                                            : RootKey::LocalMachine;
      return {Kind::DeleteKey, root, entry.field1, {}, {}};
    }
  }
}

// Used for both running and describing the tool, so that a dry run shows the very parameters Run
// would pass.
std::string HelpUnregisterParameters(const std::string& commandFile) {
  return "-u -q cmdfile=" + text::quoted(commandFile);
}

std::string Describe(const UndoAction& action) {
  const auto where = [&] { return keyText(action.root, action.path) + " value \"" + action.name + "\""; };
  switch (action.kind) {
    case UndoAction::Kind::RunHelpTool: return "run " + action.path + " " + HelpUnregisterParameters(action.text);
    case UndoAction::Kind::DeleteFile: return "delete file " + action.path;
    case UndoAction::Kind::RemoveFolder: return "remove folder " + action.path + " if empty";
    case UndoAction::Kind::ReleaseSharedFile:
      return "count down shared file " + action.path + " in " + keyText(RootKey::LocalMachine, kSharedDllsKey) +
             (action.view64 ? " (64-bit view)" : "") +
             (action.name == action.path ? "" : " value \"" + action.name + "\"") +
             " (deleted with its count at zero)";
    case UndoAction::Kind::PutBackFile: return "put back file " + action.path + " from " + action.text;
    case UndoAction::Kind::RestoreValue: return "set " + where() + " back to \"" + action.text + "\"";
    case UndoAction::Kind::RestoreDword: return "set " + where() + " back to DWORD " + std::to_string(action.number);
    case UndoAction::Kind::DeleteValue: return "delete " + where() + " (setup created it)";
    case UndoAction::Kind::CutFromValue:
      return "cut \"" + action.text + "\" out of " + where() +
             (action.deleteWhenEmpty ? " (setup created it: deleted when left empty)" : "");
    case UndoAction::Kind::DeleteKey: return "delete key " + keyText(action.root, action.path) + " with all below it";
    case UndoAction::Kind::RetirePerUserStep:
      return "make the Version of " + keyText(RootKey::LocalMachine, action.path) +
             (action.view64 ? " (64-bit view)" : "") + " newer, so that each user's next logon runs " + action.text +
             " " + kPerUserSwitch + " and takes the library out of that user's IDEs; this user's at once";
  }
  return {};
}

namespace {

// Reverses the entries of equal identity within the places they already hold, so unrelated entries
// do not move: A1 B1 A2 A3 becomes A3 B1 A2 A1.
template <typename Identity>
void reverseAmongThemselves(std::vector<UndoAction>& actions, Identity identity) {
  std::map<std::string, std::vector<std::size_t>> places;
  for (std::size_t i = 0; i < actions.size(); ++i) places[identity(actions[i])].push_back(i);
  for (const auto& [same, at] : places) {
    // A group exists only once an index was put into it, so size() - 1 cannot wrap around.
    for (std::size_t i = 0, j = at.size() - 1; i < j; ++i, --j) std::swap(actions[at[i]], actions[at[j]]);
  }
}

}  // namespace

// If a first run saved version 0 and a second saved version 1, version 1 goes back first and
// version 0 last. A file created by the first run and written over by the second is likewise put
// back, then deleted.
void NewestFirstPerFile(std::vector<UndoAction>& files) {
  reverseAmongThemselves(files, [](const UndoAction& a) { return text::upperAscii(a.path); });
}

void NewestFirstPerValue(std::vector<UndoAction>& values) {
  // Key paths name the same key with or without a leading backslash; the
  // registry compares names without letter case.
  const auto identity = [](const UndoAction& a) {
    const std::string key = !a.path.empty() && a.path.front() == '\\' ? a.path.substr(1) : a.path;
    // The tabs keep the parts apart: without them, key "AB" with value "C" would equal key "A"
    // with value "BC".
    return std::to_string(static_cast<std::uint32_t>(a.root)) + '\t' + text::upperAscii(key) + '\t' +
           text::upperAscii(a.name);
  };
  reverseAmongThemselves(values, identity);
}

}  // namespace hx::uninstall
