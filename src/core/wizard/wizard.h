// What the wizard does, without its window: creation from the settings, the
// page flow with each page's check, the buttons' states, and the way it ends.
// The Win32 form forwards its events here and implements WizardView; the
// background window is reached through BackgroundView.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "install/install_context.h"
#include "install/install_engine.h"
#include "install/setup_run.h"
#include "platform/error.h"
#include "run/background_view.h"
#include "run/prepare_run.h"
#include "util/fatal_error.h"
#include "setup/environment_list.h"
#include "wizard/wizard_pages.h"

namespace hx::wizard {

// The wizard's controls whose text, visibility or check the logic sets.
enum class Control {
  lbTitle, lbReplacing, lbAgreement, lbDestFolder, lbEnviroment, lbProductDescription, memLicense, edDest,
  cbInstallIntoIDE, cbHelp, cbReadme, cbHistory,
};

class WizardView {
 public:
  virtual ~WizardView() = default;
  // Shows notebook page `index`: the dialog's caption, the focus and the
  // three buttons' captions come from `page`.
  virtual void ShowPage(int index, const TWizardPage& page) = 0;
  virtual void EnableBack(bool enabled) = 0;
  virtual void EnableNext(bool enabled) = 0;
  virtual void ShowCancel(bool visible) = 0;

  virtual void SetText(Control control, const std::string& text) = 0;
  virtual std::string Text(Control control) = 0;
  virtual void SetVisible(Control control, bool visible) = 0;
  virtual void SetChecked(Control control, bool checked) = 0;
  virtual bool Checked(Control control) = 0;

  virtual void SetProducts(const std::vector<std::string>& names) = 0;  // all checked
  virtual std::vector<bool> ProductChecks() = 0;
  virtual int SelectedProduct() = 0;  // -1: none
  virtual void SelectProduct(int index) = 0;
  virtual void SetEnvironments(const std::vector<setup::EnvironmentItem>& items) = 0;
  virtual std::vector<bool> EnvironmentChecks() = 0;

  // The folder browser: true when the user confirmed a folder; `directory`
  // is where it opens and, confirmed, the chosen folder.
  virtual bool BrowseForFolder(std::string& directory) = 0;
  // Setup ends once control returns to a message loop.
  virtual void EndApplication() = 0;
  virtual std::uintptr_t WindowHandle() = 0;
};

using run::BackgroundView;

class TWizardForm {
 public:
  TWizardForm(install::InstallContext& context, install::TFormProgress& progress, WizardView& view,
              BackgroundView& background);

  // Prepares the run, fills the pages from it and shows the first page.
  // False when setup ends instead (the box has been shown).
  bool FormCreate();
  void FormShow();
  void btnNextClick() { guarded([&] { GoToPage(+1); }); }
  void btnPrevClick() { guarded([&] { GoToPage(-1); }); }
  // Also the Decline button and Esc.
  void btnCancelClick();
  void btnDirSearchClick();
  void clbProductsClickCheck();
  void clbProductsClick();
  void clbEnvironmentClickCheck();

  void GoToPage(int direction);
  bool CheckPage(int index);

  const TWizardPages& Pages() const { return Pages_; }
  int CurrentPage() const { return CurrentPage_; }
  const std::string& SetupTitle() const { return SetupTitle_; }
  const std::string& BrowseDirectory() const { return BrowseDirectory_; }
  bool EndRequested() const { return endRequested_; }
  // How setup ends, for whoever started it: the last outcome presented.
  // A wizard that ends without one (its window closed by the system) has
  // not installed.
  setup::SetupExitCode ExitCode() const { return ExitCode_; }

 private:
  void createSteps();
  void replacePlaceholders();
  // The Welcome page names the releases the run removes first.
  void announceRemovals();
  // A newer release installed: replace it, or end having changed nothing.
  void askAboutNewerRelease();
  bool StartInstallation();
  bool FinishSetup();
  void takeChoices();
  void takeEnvironmentChecks();
  // Runs a user action: a failure is shown once and the page stays; after
  // a FatalError setup ends, the run taken back first.
  template <typename Action>
  void guarded(Action action);
  // The wizard's presenter: setup's message in a box, and the end of setup
  // unless the page stays.
  void present(const install::RunOutcome& outcome);
  // True when the next page may follow; otherwise the outcome is presented.
  bool goesOn(const std::optional<install::RunOutcome>& outcome);
  void end();

  install::InstallContext& context_;
  install::TFormProgress& progress_;
  WizardView& view_;
  BackgroundView& background_;
  TWizardPages Pages_{};
  int CurrentPage_ = 0;
  std::string SetupTitle_;
  std::string BrowseDirectory_;
  run::PreparedRun prepared_;
  install::SetupRun run_;  // over prepared_'s environments
  bool endRequested_ = false;
  setup::SetupExitCode ExitCode_ = setup::SetupExitCode::Fatal;
};

template <typename Action>
void TWizardForm::guarded(Action action) {
  if (endRequested_) return;
  try {
    action();
  } catch (const FatalError& e) {
    present(run_.Stop(e.message()));
  } catch (const Error& e) {
    present({install::RunEnd::StayOnPage, e.message(), setup::SetupExitCode::Fatal});
  }
}

}  // namespace hx::wizard
