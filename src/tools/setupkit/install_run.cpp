/*
 * Turns a command line into the choices setup's wizard would collect, then drives setup's own
 * installation engine with them. ParseInstallArguments checks only the form of the arguments;
 * RunInstall loads the setup folder, holds product numbers and environment names against its
 * settings, and starts the run only when they fit. Setup's boxes and progress window are replaced
 * by objects that write to the two streams, so questions are answered without a person. A refused
 * request gives 2, and other results come from present() or the exception handler.
 */
#include "install_run.h"

#include <algorithm>

#include "install/install_engine.h"
#include "install/rollback.h"
#include "install/setup_run.h"
#include "platform/error.h"
#include "util/fatal_error.h"
#include "run/prepare_run.h"
#include "run/rights_check.h"
#include "setup/environment_list.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;

// Turns both CR LF and a lone CR into one line feed, while a lone LF passes as it is: "a\r\nb\rc"
// comes out as three lines.
std::string consoleText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The boxes setup would show, on a console. Questions are answered Yes (the
// destination is created without asking), an offer to retry Cancel (a build
// agent has nobody to close a program); before the Finish steps every box
// but a warning reports why setup stops, afterwards information is output.
class ConsoleBoxes : public platform::MessageBoxes {
 public:
  ConsoleBoxes(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
  Answer show(BoxKind kind, const std::string& text, Buttons buttons) override {
    switch (kind) {
      // Returns before the button check below, so a confirmation is answered Yes whatever buttons
      // it has, and its text is not printed.
      case BoxKind::Confirmation: return Answer::Yes;
      case BoxKind::Warning: err_ << "warning: " << consoleText(text) << "\n"; break;
      case BoxKind::Information:
        (finishing ? out_ : err_) << consoleText(text) << "\n";
        break;
      case BoxKind::Error:
      case BoxKind::Plain: err_ << consoleText(text) << "\n"; break;
    }
    if (buttons == Buttons::RetryCancel) return Answer::Cancel;
    return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
  }
  // Set by the callback RunInstall hands to the run; from then on information boxes go to standard
  // output, while warnings and errors stay on standard error.
  bool finishing = false;

 private:
  std::ostream& out_;
  std::ostream& err_;
};

class ConsoleProgress : public install::ProgressView {
 public:
  explicit ConsoleProgress(std::ostream& err) : err_(err) {}
  void ShowProgress() override { SetProgress(0); }
  void CloseProgress() override {}
  // Prints a percentage only when it differs from the last one, which keeps a build log short, and
  // flushes so that the log follows the work as it happens.
  void SetProgress(int percent) override {
    if (percent == last_) return;
    last_ = percent;
    err_ << percent << "%\n" << std::flush;
  }
  void ShowUndoing() override {
    err_ << install::kUndoingChanges << "\n" << std::flush;
    // No percentage equals -1, so the next SetProgress prints even if it repeats the number shown
    // before the undoing began.
    last_ = -1;
  }
  void ShowRemoving(const std::string& release) override {
    err_ << install::RemovingRelease(release) << "\n" << std::flush;
  }

 private:
  std::ostream& err_;
  // Starts at -1 so that the first call, ShowProgress with 0, is printed.
  int last_ = -1;
};

// Adds to the numbers already there, so "--products 1 --products 3" means the same as "--products
// 1,3". An empty part such as in "1,,3" is refused, and the limit of six digits keeps std::stoi
// from overflowing. After a false return the list may be partly filled.
bool parseNumbers(const std::string& list, std::vector<int>& numbers) {
  for (const auto& part : text::split(list, ',')) {
    if (part.empty() || part.size() > 6 || !std::all_of(part.begin(), part.end(), ::isdigit)) return false;
    numbers.push_back(std::stoi(part));
  }
  return true;
}

// Reads "detected" off the check marks, so it is right only while they are still detection's own;
// RunInstall calls it before --ide changes them.
std::string offeredNames(const setup::EnvironmentList& list) {
  std::string names;
  for (const auto& item : list.items) names += "\n  " + item.text + (item.checked ? " (detected)" : "");
  return names;
}

// setupkit's presenter: setup's message on standard error, 0 only when
// installed; files in use end with setup's own 5, which a build agent's
// script may retry.
int present(const install::RunOutcome& outcome, std::ostream& err) {
  if (!outcome.message.empty()) err << consoleText(outcome.message) << "\n";
  if (outcome.code == setup::SetupExitCode::FilesInUse) return static_cast<int>(outcome.code);
  return outcome.end == install::RunEnd::Installed ? 0 : 1;
}

}  // namespace

std::optional<InstallArguments> ParseInstallArguments(const std::vector<std::string>& args, std::ostream& err) {
  InstallArguments parsed;
  // Returns nullopt so that each failed check can print its problem and leave the parser in one
  // statement.
  const auto usage = [&](const std::string& problem) {
    err << "setupkit install: " << problem << "\n\n" << kInstallHelp;
    return std::nullopt;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--dest" || a == "--ide" || a == "--products") {
      if (!hasValue) return usage(a + " needs a value");
      // Takes the next argument as the value, even one that begins with a dash, and moves the
      // index so that the loop does not read it again.
      const std::string& value = args[++i];
      if (a == "--dest") {
        if (!parsed.destination.empty()) return usage("--dest given twice");
        if (value.empty()) return usage("--dest needs a folder");
        parsed.destination = value;
      } else if (a == "--ide") {
        parsed.environments.push_back(value);
      } else {
        // The optional is filled on first use, which keeps "no --products" apart from a given
        // list; RunInstall treats the two differently.
        if (!parsed.products) parsed.products.emplace();
        if (!parseNumbers(value, *parsed.products)) return usage("--products takes numbers such as 1,3");
      }
    } else if (a == "--no-ide-install") {
      parsed.installIntoIDE = false;
    } else if (a == "--no-help") {
      parsed.help = false;
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else if (parsed.setupFolder.empty()) {
      parsed.setupFolder = a;
    } else {
      return usage("more than one setup folder");
    }
  }
  if (parsed.setupFolder.empty()) return usage("no setup folder");
  if (parsed.destination.empty()) return usage("no --dest folder");
  return parsed;
}

// Checks everything it can against the loaded settings before the engine is built, so a request
// that does not fit returns 2 before the installation run starts.
int RunInstall(platform::Platform& host, const InstallArguments& args, std::ostream& out, std::ostream& err) {
  ConsoleBoxes boxes(out, err);
  // Shares the host's services except for the boxes, so that preparation and installation both
  // report through the console.
  platform::Platform platform{host.files, host.registry, host.shell, boxes, host.system, host.processes};
  const std::string folder = text::withTrailingBackslash(args.setupFolder);
  run::RunState state;
  try {
    if (!platform.files.folderExists(folder)) {
      err << "setupkit install: " << args.setupFolder << " is not a folder\n";
      return 2;
    }
    run::LogoFileCheck background(platform.files);
    run::PreparedRun prepared = run::PrepareRun(platform, folder, state, background);
    run::CheckRights(platform, state);
    const auto& set = state.SetupSettings.at(0);

    install::InstallChoices choices;
    choices.destination = args.destination;
    choices.installIntoIDE = args.installIntoIDE;
    choices.agreementLines = prepared.agreementLines;

    if (set.MultipleProducts) {
      // Without --products the loop has nothing to check, and ProductChecks below receives the
      // empty optional to settle the choice. In a set of three, 0 and 4 are both refused here.
      for (int n : args.products.value_or(std::vector<int>{})) {
        if (n < 1 || n > set.ProductCount) {
          err << "setupkit install: the set has products 1 to " << set.ProductCount << "; there is no product " << n
              << "\n";
          return 2;
        }
      }
      choices.productsChecked = install::ProductChecks(set, args.products);
      if (std::find(choices.productsChecked.begin(), choices.productsChecked.end(), true) ==
          choices.productsChecked.end()) {
        err << "setupkit install: no product chosen\n";
        return 2;
      }
    } else if (args.products && *args.products != std::vector<int>{1}) {
      // For a single product "--products 1" is harmless and accepted; another list, even "1,1", is
      // refused.
      err << "setupkit install: " << args.setupFolder << " installs a single product; --products applies to a set\n";
      return 2;
    }

    setup::EnvironmentList& environments = prepared.environments;
    if (!set.NoLibFiles) {
      install::WarnIfNothingDetected(state, boxes);
      if (!args.environments.empty()) {
        // Holds addresses of items in the environment list, which are compared further down, so
        // the list must not grow or shrink in between.
        std::vector<const setup::EnvironmentItem*> named;
        for (const auto& name : args.environments) {
          // One the machine does not have is taken as the wizard takes a
          // ticked item: its library folder is installed, and its settings
          // wherever this user has the environment.
          const setup::EnvironmentItem* item = setup::FindEnvironment(environments, name);
          if (!item) {
            err << "setupkit install: \"" << name << "\" is not an environment of this setup; it offers:"
                << offeredNames(environments) << "\n";
            return 2;
          }
          named.push_back(item);
        }
        // Replaces detection's marks altogether: an environment that was detected but not named is
        // unchecked. Without --ide this is skipped and detection's marks stand. It runs only after
        // every name was found, so a wrong name changes nothing.
        for (auto& item : environments.items)
          item.checked = std::find(named.begin(), named.end(), &item) != named.end();
      }
    } else if (!args.environments.empty()) {
      err << "setupkit install: the product installs into no environment; --ide does not apply\n";
      return 2;
    }

    install::InstallContext context{platform, state, {}, folder, choices, {}, {}};
    ConsoleProgress progress(err);
    install::TFormProgress engine(context, progress);
    install::SetupRun run(context, engine, environments);
    // The help box as the last page sets it; --no-help unchecks it.
    const bool help = args.help && prepared.help.checked;
    // The callback switches the boxes over to their finishing behaviour, and present() turns the
    // outcome into the exit code.
    return present(run.Run({false, false, help, 0}, [&] { boxes.finishing = true; }), err);
  } catch (const std::exception& e) {
    // A failure raised while preparing or running ends with its message and 1, apart from the 2 of
    // a refused request.
    err << consoleText(e.what()) << "\n";
    return 1;
  }
}

}  // namespace hx::setupkit
