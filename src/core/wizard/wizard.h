// What the wizard does, without its window: creation from the settings, the
// page flow with each page's check, the buttons' states, and the way it ends.
// The Win32 form forwards its events here and implements WizardView; the
// background window is reached through BackgroundView.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "install/install_context.h"
#include "install/install_driver.h"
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

 private:
  void createSteps();
  void replacePlaceholders();
  bool StartInstallation();
  bool FinishSetup();
  void takeChoices();
  // Runs a user action: a failure is shown once and the page stays; after
  // a FatalError setup ends.
  template <typename Action>
  void guarded(Action action);
  void showFailure(const std::string& message);
  void end();
  // Once the destination is confirmed the machine holds part of the product;
  // a run that ends before its installation has finished takes that back.
  void rollBackUnfinished();

  install::InstallContext& context_;
  install::TFormProgress& progress_;
  WizardView& view_;
  BackgroundView& background_;
  TWizardPages Pages_{};
  int CurrentPage_ = 0;
  std::string SetupTitle_;
  std::string BrowseDirectory_;
  run::PreparedRun prepared_;
  bool endRequested_ = false;
  bool installationRan_ = false;  // it takes itself back when it stops
};

template <typename Action>
void TWizardForm::guarded(Action action) {
  if (endRequested_) return;
  try {
    action();
  } catch (const FatalError& e) {
    rollBackUnfinished();
    showFailure(e.message());
    end();
  } catch (const Error& e) {
    showFailure(e.message());
  }
}

}  // namespace hx::wizard
