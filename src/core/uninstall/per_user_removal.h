// Taking a product's per-user registration out again: the running user's
// at once, every other user's at their next logon.
#pragma once

#include <string>

#include "platform/platform.h"

namespace hx::uninstall {

// Undoes what the running user's log of the per-user step records, then
// deletes the log and its folder. Only values below HKEY_CURRENT_USER are
// undone: the log lies where its user can write, and an elevated
// uninstaller reading it must not be led anywhere else. True when nothing
// is left (also when there was no log); otherwise the log stays for the
// next run.
bool RemovePerUserRegistration(platform::Platform& platform, const std::string& folderName);

// Makes the Active Setup entry `key` (below HKEY_LOCAL_MACHINE of
// `registry`) newer, so that every user's next logon runs the step again;
// finding no record then, it takes that user's registration out. Nothing
// when the entry is gone.
void RetirePerUserStep(platform::RegistryBackend& registry, const std::string& key);

}  // namespace hx::uninstall
