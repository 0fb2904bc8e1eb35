// setupkit install without its host: the arguments, and setup's own engine
// run from the destination page on with console boxes and progress.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace hx::setupkit {

constexpr const char* kInstallHelp =
    "usage: setupkit install SETUP_FOLDER --dest FOLDER [--ide NAME]... [--products N,M...]\n"
    "                        [--no-ide-install] [--no-help]\n"
    "Does what setup.exe does from its destination page on, with the same engine and\n"
    "without windows: creates FOLDER without asking, registers the product, installs\n"
    "into the environments, then the Finish steps (final message printed, help unless\n"
    "--no-help or the settings say no, file association; no text editor).\n"
    "  --ide NAME        an environment by its display name (\"Delphi 7\") or short name\n"
    "                    (D7), as `setupkit ides` lists them; may repeat; one the\n"
    "                    machine does not have gets its library folder, as when\n"
    "                    ticked in the wizard; default: the detected ones\n"
    "  --products N,M    the products of a set by number, from 1; default: all\n"
    "  --no-ide-install  leave \"Install package(s) into IDE\" unchecked\n"
    "  --no-help         leave \"Install help files into IDE\" unchecked\n"
    "Warnings (\"warning: ...\") and progress go to standard error. A fatal error prints\n"
    "setup's message and exits 1; usage errors exit 2. Runs on Windows only.\n";

struct InstallArguments {
  std::string setupFolder;
  std::string destination;
  std::vector<std::string> environments;
  std::optional<std::vector<int>> products;
  bool installIntoIDE = true;
  bool help = true;
};

// The arguments after "install"; nullopt after printing what is wrong to `err`.
std::optional<InstallArguments> ParseInstallArguments(const std::vector<std::string>& args, std::ostream& err);

// `setupFolder` and `destination` are platform paths. Returns the exit code.
int RunInstall(platform::Platform& platform, const InstallArguments& args, std::ostream& out, std::ostream& err);

}  // namespace hx::setupkit
