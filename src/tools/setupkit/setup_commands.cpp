// The vendor tool's commands over setup's own reading of settings and logs.
#include <iostream>

#include "check_report.h"
#include "commands.h"
#include "host.h"
#include "ides_report.h"
#include "log_report.h"
#include "shown_output.h"
#include "uninstall_run.h"
#include "platform/error.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

// Each help text serves twice: on standard output with exit code 0 when asked for, and on standard
// error with exit code 2 when the arguments do not fit.
constexpr const char* kCheckHelp =
    "usage: setupkit check DIR\n"
    "Reads the settings of the setup folder DIR exactly as setup does and prints\n"
    "the products, the library pack each environment would get and either \"ok\"\n"
    "or, on standard error, the first message setup would stop with (exit 1).\n"
    "Under Windows it also prints which environments are detected and their RootDir.\n";

constexpr const char* kLogHelp =
    "usage: setupkit log FILE\n"
    "Reads the uninstall log FILE exactly as the uninstaller does and prints the\n"
    "product caption and, step by step, every action an uninstallation would take.\n"
    "Nothing is changed. An invalid log gives the uninstaller's message (exit 1).\n";

constexpr const char* kUninstallHelp =
    "usage: setupkit uninstall FOLDER\n"
    "Undoes the installation recorded in FOLDER\\uninstall.log exactly as uninstall.exe\n"
    "does, printing each step, then deletes uninstall.exe, the log and, when setup\n"
    "created it, the folder. Runs on Windows only. Exit 1 with the uninstaller's\n"
    "message when the log cannot be read.\n";

constexpr const char* kIdesHelp =
    "usage: setupkit ides\n"
    "Prints every environment setup knows, one line each: its row, ShortName and\n"
    "IDEName, and under Windows whether it counts as installed for the current user\n"
    "(and by which key below HKEY_CURRENT_USER), its RootDir and, for the environments\n"
    "that build for Win64, whether the 64-bit IDE's \"Known Packages x64\" key exists.\n"
    "Detection is setup's own. Elsewhere it prints the catalogue with each key.\n";

// Looks through the whole list and is asked before the arguments are counted, so `check DIR
// --help` prints the help and does no work.
bool wantsHelp(const std::vector<std::string>& args) {
  for (const auto& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

// One argument, or the usage on standard error.
bool oneArgument(const std::vector<std::string>& args, const char* help) {
  // A leading dash is taken for an option and refused, so a folder named -x has to be given as
  // .\-x.
  if (args.size() == 1 && !args[0].empty() && args[0][0] != '-') return true;
  std::cerr << help;
  return false;
}

int check(const std::vector<std::string>& args) {
  if (wantsHelp(args)) return std::cout << kCheckHelp, 0;
  if (!oneArgument(args, kCheckHelp)) return 2;
  try {
    // Made inside the try, so that an Error raised while setting up the host also ends in a
    // message and exit code 2.
    Host host;
    const std::string folder = text::withTrailingBackslash(host.platformPath(args[0]));
    if (!host.files().folderExists(folder)) {
      std::cerr << "setupkit check: " << args[0] << " is not a folder\n";
      return 2;
    }
    // Both streams keep a reference to host and hold back a line until it ends. Declared after
    // host, they are destroyed before it, and their destructors write out a last line that has no
    // line end.
    ShownOutput out(host, std::cout), err(host, std::cerr);
    return CheckSetupFolder(host.platform(), folder, host.hasRegistry(), out, err);
  } catch (const Error& e) {
    std::cerr << "setupkit check: " << e.message() << "\n";
    return 2;
  }
}

int log(const std::vector<std::string>& args) {
  if (wantsHelp(args)) return std::cout << kLogHelp, 0;
  if (!oneArgument(args, kLogHelp)) return 2;
  try {
    Host host;
    // The listing names paths of the machine the log was written on, in its
    // own form; only the errors name the log file on this one.
    ShownOutput err(host, std::cerr);
    // Whether the file exists is not tested here; that is left to the report, whose result is the
    // exit code.
    return ReportUninstallLog(host.platform(), host.platformPath(args[0]), std::cout, err);
  } catch (const Error& e) {
    std::cerr << "setupkit log: " << e.message() << "\n";
    return 2;
  }
}

int uninstall(const std::vector<std::string>& args) {
  if (wantsHelp(args)) return std::cout << kUninstallHelp, 0;
  if (!oneArgument(args, kUninstallHelp)) return 2;
  Host host;
  // Comes before anything is asked about the folder, so on other hosts the command ends with exit
  // code 2 without looking at it.
  if (!host.hasRegistry()) {
    std::cerr << "setupkit uninstall: runs on Windows only (it undoes changes in the registry and the system folder)\n";
    return 2;
  }
  try {
    // RunUninstall appends uninstall.log directly to this path, so the backslash has to be there.
    const std::string folder = text::withTrailingBackslash(host.platformPath(args[0]));
    if (!host.files().folderExists(folder)) {
      std::cerr << "setupkit uninstall: " << args[0] << " is not a folder\n";
      return 2;
    }
    // An Error raised during the run is caught in there and comes back as 1; the catch below
    // serves the calls before it.
    const int code = RunUninstall(host.platform(), folder, std::cout, std::cerr);
    if (code != 0) std::cerr << "setupkit uninstall: nothing was changed\n";
    return code;
  } catch (const Error& e) {
    std::cerr << "setupkit uninstall: " << e.message() << "\n";
    return 1;
  }
}

int ides(const std::vector<std::string>& args) {
  if (wantsHelp(args)) return std::cout << kIdesHelp, 0;
  // Takes no argument at all, so a stray word gives the usage and exit code 2.
  if (!args.empty()) return std::cerr << kIdesHelp, 2;
  Host host;
  // Registry keys, not paths: written as they are on every host.
  PrintIDEs(host.hasRegistry() ? &host.platform().registry : nullptr, std::cout);
  return 0;
}

}  // namespace

// The functions get the words after the command's name, so `check DIR` reaches check with one
// argument, and what they return is the exit code.
std::vector<Command> setupCommands() {
  return {
      {"check", "check a setup folder as setup reads it", check},
      {"log", "list what uninstalling from an uninstall.log would do", log},
      {"build", "build a setup folder from a product tree", buildCommand},
      {"uninstall", "undo an installation from its folder's uninstall.log (Windows)", uninstall},
      {"ides", "list the environments setup knows and, under Windows, detects", ides},
  };
}

}  // namespace hx::setupkit
