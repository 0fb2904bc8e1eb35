#include "wizard/wizard.h"

#include "install/accept_destination.h"
#include "install/finish_steps.h"
#include "setup/check_setup_files.h"
#include "setup/settings_reader.h"
#include "util/text.h"
#include "wizard/agreement.h"

namespace hx::wizard {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;
using platform::RootKey;

// A value of another type counts as absent: it proposes nothing.
std::string readStringOrEmpty(platform::RegistryBackend& registry, RootKey root, const std::string& key,
                              const std::string& name) {
  try {
    return registry.readString(root, key, name).value_or("");
  } catch (const PlatformError&) {
    return {};
  }
}

// Where the registry view setup reads lacks ProgramFilesDir (a 32-bit
// program in a 64-bit Wine prefix), the system still knows the folder;
// without either the proposal is the default folder alone, as before.
std::string systemProgramFilesOrEmpty(platform::System& system) {
  try {
    return system.programFilesFolder();
  } catch (const PlatformError&) {
    return {};
  }
}

// The memo shows line breaks only as CR LF.
std::string memoText(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

TWizardForm::TWizardForm(install::InstallContext& context, install::TFormProgress& progress, WizardView& view,
                         BackgroundView& background)
    : context_(context), progress_(progress), view_(view), background_(background) {}

bool TWizardForm::FormCreate() {
  context_.trace("TWizardForm.FormCreate 0");
  try {
    createSteps();
  } catch (const Error& e) {
    // Whatever stops the creation leaves a wizard that cannot work: setup ends.
    context_.platform.boxes.show(BoxKind::Error, e.message(), Buttons::Ok);
    end();
    return false;
  }
  context_.trace("TWizardForm.FormCreate ok");
  return true;
}

void TWizardForm::createSteps() {
  auto& files = context_.platform.files;
  setup::LoadSettings(files, context_.setupFolder, context_.state);
  setup::CheckSetupFiles(files, context_.setupFolder, context_.state);
  const setup::TSetupSettings& set = context_.runSettings();

  if (set.MultipleProducts) {
    std::vector<std::string> names;
    for (std::int32_t j = 1; j <= set.ProductCount; ++j)
      names.push_back(context_.state.SetupSettings.at(static_cast<std::size_t>(j)).ProductName);
    view_.SetProducts(names);
    clbProductsClick();
  }
  if (!set.NoLibFiles) {
    environments_ = setup::BuildEnvironmentList(context_.platform.registry, context_.state);
    view_.SetEnvironments(environments_.items);
  }
  Pages_ = InitPages(set);
  CurrentPage_ = 0;

  std::vector<std::string> itemTexts;
  for (const auto& item : environments_.items) itemTexts.push_back(item.text);
  SetupTitle_ = set.ProductName + " " + set.ProductVersion + SetupTitleSuffix(itemTexts);
  background_.SetTitle(SetupTitle_);
  background_.LoadLogo(context_.setupFolder + set.LogoFile);
  if (set.ProductName.empty()) throw FatalError("Invalid file setup.ini");

  const std::string agreement = ReadAgreementText(files, context_.setupFolder);
  context_.choices.agreementLines = AgreementLines(agreement);
  view_.SetText(Control::memLicense, memoText(context_.choices.agreementLines));

  proposeDestination();
  replacePlaceholders();
  GoToPage(0);
  if (set.MultipleProducts) view_.SetVisible(Control::cbHistory, false);
  const HelpCheckBox help = HelpCheckBoxFor(set.InstallHelpIntoIDE, set.MultipleProducts);
  view_.SetVisible(Control::cbHelp, help.visible);
  view_.SetChecked(Control::cbHelp, help.checked);
}

void TWizardForm::proposeDestination() {
  setup::TSetupSettings& set = context_.runSettings();
  auto& registry = context_.platform.registry;
  std::string programFiles = readStringOrEmpty(registry, RootKey::LocalMachine,
                                               "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir");
  if (programFiles.empty()) programFiles = systemProgramFilesOrEmpty(context_.platform.system);
  set.PreviousInstallDir = readStringOrEmpty(
      registry, RootKey::CurrentUser, "SOFTWARE\\" + set.CompanyName + "\\" + set.ProductName, "InstallDir");
  if (!set.PreviousInstallDir.empty()) {
    BrowseDirectory_ = set.PreviousInstallDir;
    context_.state.DestDir = set.PreviousInstallDir;
  } else {
    set.PreviousInstallDir = text::withTrailingBackslash(programFiles);
    BrowseDirectory_ = set.PreviousInstallDir;
    context_.state.DestDir = set.PreviousInstallDir + set.DefaultDir;
  }
  view_.SetText(Control::edDest, context_.state.DestDir);
}

void TWizardForm::replacePlaceholders() {
  const std::pair<Control, const char*> labels[] = {{Control::lbTitle, texts::lbTitle},
                                                    {Control::lbReplacing, texts::lbReplacing},
                                                    {Control::lbAgreement, texts::lbAgreement},
                                                    {Control::lbDestFolder, texts::lbDestFolder},
                                                    {Control::lbEnviroment, texts::lbEnviroment}};
  for (const auto& [control, caption] : labels) {
    std::string text = ReplacePlaceholder(caption, "<#ProductName>", SetupTitle_);
    if (control == Control::lbDestFolder)
      text = ReplacePlaceholder(text, "<#DefaultDir>", context_.runSettings().DefaultDir);
    view_.SetText(control, text);
  }
}

void TWizardForm::FormShow() {
  if (!context_.state.WarnNoIDEFound) return;
  context_.state.WarnNoIDEFound = false;
  context_.platform.boxes.show(BoxKind::Warning, setup::NoIDEFoundWarning(), Buttons::Ok);
}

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
      if (CurrentPage_ <= pgWelcome || CurrentPage_ >= pgEnd) break;
      if (Pages_[CurrentPage_].Shown) break;
    }
  }
  if (endRequested_ || CurrentPage_ > pgEnd) return;
  if (CurrentPage_ < pgWelcome) CurrentPage_ = pgWelcome;

  view_.ShowPage(CurrentPage_, Pages_[CurrentPage_]);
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

bool TWizardForm::CheckPage(int index) {
  switch (index) {
    case pgConfig:
      takeChoices();
      return install::AcceptDestination(context_);
    case pgEnviroments: {
      const auto checks = view_.EnvironmentChecks();
      for (std::size_t i = 0; i < environments_.items.size() && i < checks.size(); ++i)
        environments_.items[i].checked = checks[i];
      if (!setup::MarkSelectedIDEs(environments_, context_.state)) return false;
      return StartInstallation();
    }
    case pgEnd:
      return FinishSetup();
    default:
      return true;
  }
}

void TWizardForm::takeChoices() {
  auto& choices = context_.choices;
  choices.destination = view_.Text(Control::edDest);
  choices.productsChecked = view_.ProductChecks();
  choices.checkedEnvironments = 0;
  for (bool checked : view_.EnvironmentChecks()) choices.checkedEnvironments += checked ? 1 : 0;
  choices.installIntoIDE = view_.Checked(Control::cbInstallIntoIDE);
}

bool TWizardForm::StartInstallation() {
  setup::WarnIfIDERunning(context_.platform.system, context_.platform.boxes);
  takeChoices();
  progress_.RunInstallation();
  if (progress_.EndRequested()) {
    end();
    return false;
  }
  return progress_.InstallStatus == 1;
}

bool TWizardForm::FinishSetup() {
  const install::FinishChoices choices{view_.Checked(Control::cbReadme), view_.Checked(Control::cbHistory),
                                       view_.Checked(Control::cbHelp), view_.WindowHandle()};
  install::FinishSetup(progress_, choices);
  end();
  return true;
}

void TWizardForm::btnCancelClick() {
  if (endRequested_) return;
  if (context_.platform.boxes.show(BoxKind::Confirmation, texts::CancelQuestion, Buttons::YesNo) == Answer::Yes)
    end();
}

void TWizardForm::btnDirSearchClick() {
  guarded([&] {
    std::string directory = BrowseDirectory_;
    if (!view_.BrowseForFolder(directory)) return;
    BrowseDirectory_ = directory;
    context_.state.DestDir = text::withTrailingBackslash(directory) + context_.runSettings().DefaultDir;
    view_.SetText(Control::edDest, context_.state.DestDir);
  });
}

void TWizardForm::clbProductsClickCheck() {
  bool any = false;
  for (bool checked : view_.ProductChecks()) any = any || checked;
  view_.EnableNext(any);
}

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
  const auto checks = view_.EnvironmentChecks();
  for (std::size_t i = 0; i < environments_.items.size() && i < checks.size(); ++i)
    environments_.items[i].checked = checks[i];
  view_.EnableNext(setup::clbEnvironmentClickCheck(environments_));
}

void TWizardForm::showFailure(const std::string& message) {
  context_.platform.boxes.show(BoxKind::Error, message, Buttons::Ok);
}

void TWizardForm::end() {
  if (endRequested_) return;
  endRequested_ = true;
  view_.EndApplication();
}

}  // namespace hx::wizard
