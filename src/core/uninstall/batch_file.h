// The batch file that removes the uninstaller, its log and the installation
// folder once the uninstaller has ended.
#pragma once

#include <optional>
#include <string>

namespace hx::uninstall {

// How long the file waits: for the uninstaller to end before deleting it, and
// in the second interpreter that removes the folder once the first has let go.
// The uninstaller uses the defaults; tests of the file's own text shorten them.
struct BatchWaits {
  int forUninstallerSeconds = 5;
  int beforeFolderRetrySeconds = 2;
};

// `oemFolder` is the installation folder with a trailing backslash, in the
// OEM code page that the command interpreter reads the file in. Without it
// (the code page cannot hold the name) the file names the folder it lies in
// as the interpreter knows it, so that it never names another one.
// `emptyParents`: with removeFolder, how many of the folders above it setup
// made too; each goes after it when nothing else is in it.
std::string BatchFileText(const std::optional<std::string>& oemFolder, bool removeFolder, BatchWaits waits = {},
                          int emptyParents = 0);

// Makes a text safe inside a double-quoted argument of the command
// interpreter: '%' would start a variable expansion there.
std::string BatchQuoted(const std::string& text);

}  // namespace hx::uninstall
