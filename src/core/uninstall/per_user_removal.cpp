/*
 * Undoes the current user's part of a registration by replaying the log in that user's data
 * folder, and gives the machine's Active Setup entry its next version. The log is deleted only
 * when the replay leaves nothing undone, so a failed run can be repeated.
 */
#include "uninstall/per_user_removal.h"

#include <memory>

#include "platform/error.h"
#include "uninstall/uUninstall.h"
#include "uninstlog/per_user_places.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::uninstall {

using platform::RootKey;

namespace {

bool isUserValue(const UndoAction& action) {
  using Kind = UndoAction::Kind;
  return action.root == RootKey::CurrentUser &&
         (action.kind == Kind::RestoreValue || action.kind == Kind::RestoreDword || action.kind == Kind::DeleteValue ||
          action.kind == Kind::CutFromValue);
}

}  // namespace

bool RemovePerUserRegistration(platform::Platform& platform, const std::string& folderName) {
  auto& files = platform.files;
  std::string userData;
  BestEffort([&] { userData = platform.system.userDataFolder(); });
  // Without a user data folder no log can be located, which counts as nothing to remove.
  if (userData.empty()) return true;
  const std::string folder = uninstlog::PerUserLogFolder(userData, folderName);
  const std::string log = folder + "uninstall.log";
  if (!files.fileExists(log)) return true;
  bool done = false;
  try {
    THXUninstall undo(platform, log);
    // Set before RunSteps, so that the replay is held to registry values under the current user's
    // root.
    undo.Leave([](const UndoAction& action) { return !isUserValue(action); });
    undo.RunSteps();
    done = undo.NotUndone().empty();
  } catch (const std::exception&) {
    // A log that cannot be read stays: the next run tries again.
    return false;
  }
  if (!done) return false;
  BestEffort([&] { files.deleteFile(log); });
  BestEffort([&] { files.removeFolder(text::withoutTrailingBackslash(folder)); });
  BestEffort([&] { files.removeFolder(text::withoutTrailingBackslash(text::folderPart(text::withoutTrailingBackslash(folder)))); });
  return !files.fileExists(log);
}

void RetirePerUserStep(platform::RegistryBackend& registry, const std::string& key) {
  if (!registry.openKey(RootKey::LocalMachine, key, false)) return;
  std::string current;
  // A missing or unreadable version counts as empty; a failure of the write below does reach the
  // caller.
  BestEffort([&] { current = registry.readString(RootKey::LocalMachine, key, "Version").value_or(""); });
  registry.writeString(RootKey::LocalMachine, key, "Version", uninstlog::NextActiveSetupVersion(current));
}

}  // namespace hx::uninstall
