#include "wizard/wizard.h"

#include "install/messages.h"
#include "run/rights_check.h"
#include "util/text.h"

namespace hx::wizard {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;

// The memo shows line breaks only as CR LF.
std::string memoText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

// Members are built in the order of their declaration, so prepared_ exists before run_ is
// constructed from its environments. Keep that order in the class.
TWizardForm::TWizardForm(install::InstallContext& context, install::TFormProgress& progress, WizardView& view,
                         BackgroundView& background)
    : context_(context), progress_(progress), view_(view), background_(background),
      run_(context, progress, prepared_.environments) {}

// The two failures end differently: missing rights are presented directly with their own exit
// code, while other errors pass through run_.Stop, whose outcome decides the code.
bool TWizardForm::FormCreate() {
  context_.trace("TWizardForm.FormCreate 0");
  try {
    createSteps();
  } catch (const run::MissingRights& e) {
    // Nothing is registered yet: there is nothing to take back.
    present({install::RunEnd::Refused, e.message(), setup::SetupExitCode::MissingRights});
    return false;
  } catch (const Error& e) {
    // Whatever stops the creation leaves a wizard that cannot work: setup ends.
    present(run_.Stop(e.message()));
    return false;
  }
  context_.trace("TWizardForm.FormCreate ok");
  return true;
}

void TWizardForm::createSteps() {
  prepared_ = run::PrepareRun(context_.platform, context_.setupFolder, context_.state, background_);
  // Before the first page: a run without the rights would fail at its end.
  run::CheckRights(context_.platform, context_.state);
  const setup::TSetupSettings& set = context_.runSettings();

  if (set.MultipleProducts) {
    std::vector<std::string> names;
    for (std::int32_t j = 1; j <= set.ProductCount; ++j)
      names.push_back(context_.state.SetupSettings.at(static_cast<std::size_t>(j)).ProductName);
    view_.SetProducts(names);
    clbProductsClick();
  }
  if (!set.NoLibFiles) view_.SetEnvironments(prepared_.environments.items);
  Pages_ = InitPages(set);
  CurrentPage_ = 0;
  SetupTitle_ = prepared_.title;

  context_.choices.agreementLines = prepared_.agreementLines;
  view_.SetText(Control::memLicense, memoText(context_.choices.agreementLines));

  BrowseDirectory_ = context_.state.PreviousInstallDir;
  view_.SetText(Control::edDest, context_.state.DestDir);
  replacePlaceholders();
  announceRemovals();
  GoToPage(0);
  if (set.MultipleProducts) view_.SetVisible(Control::cbHistory, false);
  view_.SetVisible(Control::cbHelp, prepared_.help.visible);
  view_.SetChecked(Control::cbHelp, prepared_.help.checked);
}

void TWizardForm::replacePlaceholders() {
  const std::pair<Control, const char*> labels[] = {{Control::lbTitle, texts::lbTitle},
                                                    {Control::lbReplacing, texts::lbReplacing},
                                                    {Control::lbAgreement, texts::lbAgreement},
                                                    {Control::lbDestFolder, texts::lbDestFolder},
                                                    {Control::lbEnviroment, texts::lbEnviroment}};
  for (const auto& [control, caption] : labels) {
    // Placeholders are matched without letter case, and a caption may hold one several times.
    std::string text = text::replaceAllNoCase(caption, "<#ProductName>", SetupTitle_);
    if (control == Control::lbDestFolder)
      text = text::replaceAllNoCase(text, "<#DefaultDir>", context_.runSettings().DefaultDir);
    view_.SetText(control, text);
  }
}

void TWizardForm::announceRemovals() {
  const auto releases = install::ReleasesToRemove(context_);
  // Where the text asks the user to remove the prior version by hand,
  // setup says that it does so itself.
  if (!releases.empty()) view_.SetText(Control::lbReplacing, run::RemovedFirstText(releases));
}

void TWizardForm::FormShow() {
  install::WarnIfNothingDetected(context_.state, context_.platform.boxes);
  askAboutNewerRelease();
}

void TWizardForm::askAboutNewerRelease() {
  const auto& newer = context_.state.Releases.newer;
  if (newer.empty() || endRequested_) return;
  const auto& newest = newer.back();
  const std::string question =
      install::ReplaceNewerQuestion(run::ReleaseName(newest), install::RunProductTitle(context_));
  if (context_.platform.boxes.show(BoxKind::Confirmation, question, Buttons::YesNo) != Answer::Yes) {
    // The user's No is the answer: nothing to add to it in another box.
    present({install::RunEnd::Refused, "", setup::SetupExitCode::NewerInstalled});
    return;
  }
  context_.choices.replaceNewer = true;
  if (!newest.InstallLocation.empty()) {
    BrowseDirectory_ = context_.state.DestDir = newest.InstallLocation;
    view_.SetText(Control::edDest, context_.state.DestDir);
  }
  announceRemovals();
}

// Moves in the given direction past pages that are not shown; 0 just shows the current page. Going
// forwards, skipped pages are checked too, and this is how installation starts when the
// environments page is hidden: from pgConfig (3) the loop reaches 4, runs its check, which
// installs, and stops at pgEnd (5).
void TWizardForm::GoToPage(int direction) {
  if (direction != 0) {
    for (;;) {
      if (direction == +1 && !CheckPage(CurrentPage_)) {
        // A failed check on a page that is not shown (the installation
        // started from the destination page) returns to the page it came from.
        while (CurrentPage_ > 0 && !Pages_[CurrentPage_].Shown) --CurrentPage_;
        break;
      }
      CurrentPage_ += direction;
      // Stops at both ends before the table is indexed, since Back on the first page gives -1 and
      // Next on the last gives kPageCount.
      if (CurrentPage_ <= pgWelcome || CurrentPage_ >= pgEnd) break;
      if (Pages_[CurrentPage_].Shown) break;
    }
  }
  // After Finish the index lies past the table, so nothing may be shown.
  if (endRequested_ || CurrentPage_ > pgEnd) return;
  if (CurrentPage_ < pgWelcome) CurrentPage_ = pgWelcome;

  view_.ShowPage(CurrentPage_, Pages_[CurrentPage_]);
  // The files are installed by now, so there is no way back and nothing to cancel.
  if (CurrentPage_ == pgEnd) {
    view_.EnableBack(false);
    view_.ShowCancel(false);
    return;
  }
  view_.ShowCancel(true);
  if (CurrentPage_ == pgWelcome) {
    view_.EnableBack(false);
    view_.EnableNext(true);
  } else {
    view_.EnableBack(true);
  }
}

// More than a test: leaving pgEnviroments performs the installation and leaving pgEnd finishes
// setup. False keeps the wizard from advancing.
bool TWizardForm::CheckPage(int index) {
  switch (index) {
    case pgConfig:
      takeChoices();
      return goesOn(run_.ConfirmDestination());
    case pgEnviroments:
      return StartInstallation();
    case pgEnd:
      return FinishSetup();
    default:
      return true;
  }
}

// Copies the controls into the shared choices that the run works from. It is called again just
// before installing, because the environment ticks can change after the destination page was
// checked.
void TWizardForm::takeChoices() {
  auto& choices = context_.choices;
  choices.destination = view_.Text(Control::edDest);
  choices.productsChecked = view_.ProductChecks();
  takeEnvironmentChecks();
  choices.installIntoIDE = view_.Checked(Control::cbInstallIntoIDE);
}

bool TWizardForm::StartInstallation() {
  takeChoices();
  return goesOn(run_.Install());
}

bool TWizardForm::FinishSetup() {
  const install::FinishChoices choices{view_.Checked(Control::cbReadme), view_.Checked(Control::cbHistory),
                                       view_.Checked(Control::cbHelp), view_.WindowHandle()};
  present(run_.Finish(choices));
  // present does not end setup for an Installed outcome, so the end is asked for here; if present
  // has already done it, this call has no effect.
  end();
  return true;
}

void TWizardForm::btnCancelClick() {
  // This handler does not go through guarded, so it makes the same test itself.
  if (endRequested_) return;
  if (context_.platform.boxes.show(BoxKind::Confirmation, install::kExitSetupQuestion, Buttons::YesNo) ==
      Answer::Yes)
    present(run_.Cancel());
}

void TWizardForm::btnDirSearchClick() {
  guarded([&] {
    std::string directory = BrowseDirectory_;
    if (!view_.BrowseForFolder(directory)) return;
    // Stored only after the user confirms, so a cancelled browse leaves both the start folder and
    // the destination alone.
    BrowseDirectory_ = directory;
    // With "C:\Apps" chosen and a DefaultDir of "Demo", the destination becomes "C:\Apps\Demo".
    context_.state.DestDir = text::withTrailingBackslash(directory) + context_.runSettings().DefaultDir;
    view_.SetText(Control::edDest, context_.state.DestDir);
  });
}

void TWizardForm::clbProductsClickCheck() {
  bool any = false;
  for (bool checked : view_.ProductChecks()) any = any || checked;
  view_.EnableNext(any);
}

// With no row selected it picks the first, so that a description is visible from the start; an
// empty list is left alone.
void TWizardForm::clbProductsClick() {
  int selected = view_.SelectedProduct();
  if (selected < 0) {
    if (view_.ProductChecks().empty()) return;
    view_.SelectProduct(0);
    selected = 0;
  }
  const auto& products = context_.runSettings().Products;
  if (static_cast<std::size_t>(selected) < products.size())
    view_.SetText(Control::lbProductDescription, products[static_cast<std::size_t>(selected)].Description);
}

void TWizardForm::clbEnvironmentClickCheck() {
  takeEnvironmentChecks();
  view_.EnableNext(setup::clbEnvironmentClickCheck(prepared_.environments));
}

// Ticks are matched to environments by position, so the view must keep the order it got from
// SetEnvironments. The shorter of the two lists sets the limit.
void TWizardForm::takeEnvironmentChecks() {
  const auto checks = view_.EnvironmentChecks();
  auto& environments = prepared_.environments;
  for (std::size_t i = 0; i < environments.items.size() && i < checks.size(); ++i)
    environments.items[i].checked = checks[i];
}

// StayOnPage leaves ExitCode_ as it was. Installed records its code but keeps the wizard open for
// the last page; the other endings close it.
void TWizardForm::present(const install::RunOutcome& outcome) {
  if (!outcome.message.empty()) context_.platform.boxes.show(BoxKind::Error, outcome.message, Buttons::Ok);
  if (outcome.end == install::RunEnd::StayOnPage) return;
  ExitCode_ = outcome.code;
  if (outcome.end != install::RunEnd::Installed) end();
}

bool TWizardForm::goesOn(const std::optional<install::RunOutcome>& outcome) {
  if (!outcome) return true;
  present(*outcome);
  return false;
}

void TWizardForm::end() {
  if (endRequested_) return;
  // Set before the view is called, so that EndApplication is requested at most once.
  endRequested_ = true;
  view_.EndApplication();
}

}  // namespace hx::wizard
