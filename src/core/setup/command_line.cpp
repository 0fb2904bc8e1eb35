/*
 * Turns setup's argument text into a SetupCommandLine or refuses it with BadCommandLine, which
 * carries the usage text. The shared cmdline functions split the line and match it against
 * kOptions; parse then checks the mode and converts the values. When a line is refused, the parsed
 * result is lost, so ParseSetupCommandLine scans the raw arguments again for the log file and the
 * silent mode and adds both to the exception.
 */
#include "setup/command_line.h"

#include <algorithm>
#include <stdexcept>

#include "setup/ide_catalogue.h"
#include "util/bad_command_line.h"
#include "util/text.h"

namespace hx::setup {

// Goes with each refusal, so an option added to kOptions or a changed default needs its line here
// too.
const char* const kSetupUsage =
    "Usage: setup.exe /SILENT or /VERYSILENT, then any of these options:\r\n"
    "/SILENT: no wizard; the background and the progress window only, no question asked.\r\n"
    "/VERYSILENT: nothing shown at all.\r\n"
    "/DIR=\"folder\": the destination (default: the earlier installation's folder, else the proposed one).\r\n"
    "/IDE=D7,D29,...: the environments by short name (default: the detected ones).\r\n"
    "/PRODUCTS=1,3: the products of a set by number (default: all).\r\n"
    "/NOIDEINSTALL: no packages installed into the environments.\r\n"
    "/NOHELP: no help installed.\r\n"
    "/KEEPPREVIOUS: an older release of the product line stays installed (default: it is removed first).\r\n"
    "/LOG=\"file\": messages and progress to this file, one line each "
    "(default: %TEMP%\\<product> setup.log).\r\n"
    "/NORESTART, /SUPPRESSMSGBOXES, /SP-, /NOCANCEL, /CLOSEAPPLICATIONS, /NOCLOSEAPPLICATIONS: accepted, "
    "with or without the wizard, and change nothing: setup never restarts Windows and closes no program.\r\n"
    "Options start with / or -, in any case.\r\n"
    "Exit codes: 0 installed, 1 setup failed, 2 bad command line, 3 another setup is running, "
    "4 no environment to install into, 5 programs hold files it must replace, 6 cancelled, "
    "7 lacks the rights it needs, 8 a newer release is installed.";

namespace {

// The flag is true for the options that take a value. parse compares names exactly, in capitals,
// so a new option must be spelled the same way there.
const std::vector<cmdline::KnownOption> kOptions = {
    {"SILENT", false}, {"VERYSILENT", false}, {"DIR", true},    {"IDE", true},
    {"PRODUCTS", true}, {"NOIDEINSTALL", false}, {"NOHELP", false}, {"LOG", true},
    {"KEEPPREVIOUS", false},
    // What administrators add to every installer's line out of habit: a line
    // refused for them would fail a whole rollout over nothing.
    {"NORESTART", false}, {"SUPPRESSMSGBOXES", false}, {"SP-", false}, {"NOCANCEL", false},
    {"CLOSEAPPLICATIONS", false}, {"NOCLOSEAPPLICATIONS", false},
};

// These names also stand in kOptions. One added only there would be refused without a silent mode,
// since parse lets just the names listed here through for the wizard.
bool isNoOp(const std::string& name) {
  for (const char* noOp : {"NORESTART", "SUPPRESSMSGBOXES", "SP-", "NOCANCEL", "CLOSEAPPLICATIONS", "NOCLOSEAPPLICATIONS"})
    if (name == noOp) return true;
  return false;
}

// Never returns, which is why ideNames may dereference row right after its test for the end of the
// catalogue.
[[noreturn]] void refuse(const std::string& message) { throw BadCommandLine(message, kSetupUsage); }

std::string knownShortNames() {
  std::string names;
  for (const auto& row : IDECatalogue()) names += std::string(names.empty() ? "" : ", ") + row.ShortName;
  return names;
}

// Gives the names in the catalogue's spelling, not the user's: "d7" becomes "D7", so later code
// can compare exactly and "d7,D7" is found to be a duplicate.
std::vector<std::string> ideNames(const std::string& value) {
  std::vector<std::string> names;
  for (const auto& item : cmdline::listItems("IDE", value, kSetupUsage)) {
    const auto& catalogue = IDECatalogue();
    const auto row = std::find_if(catalogue.begin(), catalogue.end(),
                                  [&](const IDECatalogueRow& r) { return text::equalsNoCase(r.ShortName, item); });
    if (row == catalogue.end())
      refuse("/IDE names " + text::quoted(item) + ", which is no environment setup knows: " + knownShortNames() + ".");
    if (std::find(names.begin(), names.end(), row->ShortName) != names.end())
      refuse("/IDE names " + std::string(row->ShortName) + " more than once.");
    names.push_back(row->ShortName);
  }
  return names;
}

// Keeps the order of the line. Only the lower bound is checked here; how many products the set has
// is not known to this function.
std::vector<int> productNumbers(const std::string& value) {
  std::vector<int> numbers;
  for (const auto& item : cmdline::listItems("PRODUCTS", value, kSetupUsage)) {
    const bool digits = std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Nine digits cannot overflow; no set comes near them.
    const int number = digits && item.size() <= 9 ? std::stoi(item) : 0;
    // 0 stands for an item with other characters or more than nine digits, so these get the same
    // refusal as a literal 0.
    if (number < 1) refuse("/PRODUCTS: " + text::quoted(item) + " is no product number (1, 2, ...).");
    // Numbers are compared, not texts: "1,01" names product 1 twice.
    if (std::find(numbers.begin(), numbers.end(), number) != numbers.end())
      refuse("/PRODUCTS names product " + std::to_string(number) + " more than once.");
    numbers.push_back(number);
  }
  return numbers;
}

// The one non-empty /LOG value of a line refused for another reason.
std::optional<std::string> logFileOf(std::string_view arguments) {
  // The prefix "/LOG=" is five characters long, so the size test below skips an empty value, and
  // substr(5) is what follows the equals sign.
  std::vector<std::string> values;
  try {
    for (const auto& argument : cmdline::splitArguments(arguments))
      if (argument.size() > 5 && (argument[0] == '/' || argument[0] == '-') &&
          text::equalsNoCase(argument.substr(1, 4), "LOG="))
        values.push_back(argument.substr(5));
  } catch (const std::invalid_argument&) {
    // A line that cannot even be split names no log file; the first refusal must not be replaced
    // by a second exception.
    return std::nullopt;
  }
  // With two values there is no telling which one was meant, so neither is used.
  if (values.size() != 1) return std::nullopt;
  return values[0];
}

// Whether a line refused for another reason asked for a silent mode.
bool asksForSilence(std::string_view arguments) {
  // One match is enough here, even if the line names both modes. The whole rest of the argument
  // must match, so "/SILENT=1" does not count.
  try {
    for (const auto& argument : cmdline::splitArguments(arguments))
      if (argument.size() > 1 && (argument[0] == '/' || argument[0] == '-') &&
          (text::equalsNoCase(argument.substr(1), "SILENT") || text::equalsNoCase(argument.substr(1), "VERYSILENT")))
        return true;
  } catch (const std::invalid_argument&) {
  }
  return false;
}

SetupCommandLine parse(std::string_view arguments) {
  const auto options = cmdline::parseOptions(arguments, kOptions, kSetupUsage);
  SetupCommandLine result;
  result.display = cmdline::displayOf(options, kSetupUsage);
  // The wizard's line may hold the options that change nothing, so a rollout line with only
  // /NORESTART still starts it; the first other option is refused.
  if (result.display == cmdline::Display::Interactive)
    for (const auto& [name, value] : options)
      if (!isNoOp(name))
        refuse("/" + name + " needs /SILENT or /VERYSILENT: the wizard asks for its choices itself.");
  // SILENT and VERYSILENT have no branch because displayOf has dealt with them. The IDE and
  // PRODUCTS values are checked only here, so a bad list is reported after a wrong mode.
  for (const auto& [name, value] : options) {
    if (name == "DIR") result.dir = value;
    if (name == "IDE") result.ides = ideNames(value);
    if (name == "PRODUCTS") result.products = productNumbers(value);
    if (name == "NOIDEINSTALL") result.noIdeInstall = true;
    if (name == "NOHELP") result.noHelp = true;
    if (name == "LOG") result.log = value;
    if (name == "KEEPPREVIOUS") result.keepPrevious = true;
    // The one option from isNoOp's list that is recorded; the others leave no trace in the result.
    if (name == "CLOSEAPPLICATIONS") result.closeApplications = true;
  }
  return result;
}

}  // namespace

SetupCommandLine ParseSetupCommandLine(std::string_view arguments) {
  try {
    return parse(arguments);
  } catch (BadCommandLine& e) {
    // The exception is caught by reference and passed on with a bare throw, so the caller gets the
    // same object with both additions and can report the refusal in the way the line asked for.
    e.setLogFile(logFileOf(arguments));
    e.setSilent(asksForSilence(arguments));
    throw;
  }
}

}  // namespace hx::setup
