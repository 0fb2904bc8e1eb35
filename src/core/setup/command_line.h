// setup.exe's command line: the choices of the wizard's pages, for an
// installation that asks nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/command_line.h"

namespace hx::setup {

// What the command line asks for; an absent choice is the wizard's default.
struct SetupCommandLine {
  cmdline::Display display = cmdline::Display::Interactive;
  std::optional<std::string> dir;                // /DIR
  std::optional<std::vector<std::string>> ides;  // /IDE, the catalogue's ShortNames as it spells them
  std::optional<std::vector<int>> products;      // /PRODUCTS, numbers from 1, not yet checked against the set
  bool noIdeInstall = false;                     // /NOIDEINSTALL
  bool noHelp = false;                           // /NOHELP
  std::optional<std::string> log;                // /LOG
  bool keepPrevious = false;                     // /KEEPPREVIOUS
  // /CLOSEAPPLICATIONS: asked for, but nothing closes a program yet. The
  // other switches administrators add (/NORESTART, /SUPPRESSMSGBOXES, /SP-,
  // /NOCANCEL, /NOCLOSEAPPLICATIONS) are accepted and leave no trace.
  bool closeApplications = false;
};

extern const char* const kSetupUsage;

// Reads the arguments setup.exe was started with (without its own name).
// Every choice but the display needs /SILENT or /VERYSILENT: the wizard
// asks for them itself and would silently differ from what was typed. The
// switches that change nothing are accepted with the wizard too.
// Throws BadCommandLine carrying kSetupUsage, the /LOG file when the line
// names exactly one, and whether it asked for a silent mode.
SetupCommandLine ParseSetupCommandLine(std::string_view arguments);

}  // namespace hx::setup
