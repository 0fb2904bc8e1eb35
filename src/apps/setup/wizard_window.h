// TWizardForm's window: the teal strip, the notebook pages with their
// controls, the three buttons. Its events go to the TWizardForm logic.
#pragma once

#include <set>
#include <vector>

#include "background_window.h"
#include "controls/button.h"
#include "controls/check_list.h"
#include "controls/edit.h"
#include "controls/label.h"
#include "controls/picture.h"
#include "modal.h"
#include "wizard/wizard.h"

namespace hx::apps {

// Joins two directions: window messages come in through handleMessage and go to logic_, and logic_
// drives the controls through the WizardView overrides. The window decides nothing about the
// installation itself.
class WizardWindow : public win32::ModalWindow, public wizard::WizardView {
 public:
  // The arguments are passed on to logic_ by reference.
  WizardWindow(install::InstallContext& context, install::TFormProgress& progress, BackgroundWindow& background);
  // Creates the window hidden and runs the wizard's creation; false when
  // setup ends instead.
  bool Create(HWND owner);
  // Shows the wizard and returns when setup has been asked to end.
  void ShowModal(HWND owner);
  // Can be true before the wizard was ever shown, in which case ShowModal returns at once.
  bool EndRequested() const { return logic_.EndRequested(); }
  setup::SetupExitCode ExitCode() const { return logic_.ExitCode(); }

  // WizardView
  void ShowPage(int index, const wizard::TWizardPage& page) override;
  void EnableBack(bool enabled) override { btnPrev_.enable(enabled); }
  void EnableNext(bool enabled) override { btnNext_.enable(enabled); }
  // Hiding Cancel also switches off Esc and Alt+F4, since both handlers test whether the button is
  // visible.
  void ShowCancel(bool visible) override { btnCancel_.show(visible); }
  void SetText(wizard::Control control, const std::string& text) override;
  std::string Text(wizard::Control control) override;
  void SetVisible(wizard::Control control, bool visible) override;
  void SetChecked(wizard::Control control, bool checked) override;
  bool Checked(wizard::Control control) override;
  void SetProducts(const std::vector<std::string>& names) override;
  std::vector<bool> ProductChecks() override { return clbProducts_.checks(); }
  int SelectedProduct() override { return clbProducts_.selected(); }
  void SelectProduct(int index) override { clbProducts_.select(index); }
  void SetEnvironments(const std::vector<setup::EnvironmentItem>& items) override;
  std::vector<bool> EnvironmentChecks() override { return clbEnvironment_.checks(); }
  bool BrowseForFolder(std::string& directory) override;
  void EndApplication() override;
  // Passes the handle as a plain integer, so the view interface needs no Windows type.
  std::uintptr_t WindowHandle() override { return reinterpret_cast<std::uintptr_t>(handle()); }

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void createControls();
  // Both lookups throw std::logic_error for a value they have no case for; checkBox() accepts only
  // the four check boxes.
  win32::Control& control(wizard::Control c);
  win32::Button& checkBox(wizard::Control c);
  void command(int id, int code);

  // Declared first, so it is constructed before the controls and destroyed after them.
  wizard::TWizardForm logic_;
  win32::Font font_ = win32::formFont();
  win32::Font boldFont_ = win32::formFont(8, true);
  win32::Picture Image1_;
  win32::Label Bevel1_;
  win32::Button btnPrev_, btnNext_, btnCancel_;
  win32::Label lbTitle_, lbReplacing_, lbHint1_, lbHint2_;
  win32::Label Label3_, lbAgreement_;
  win32::Edit memLicense_;
  win32::Label Label7_, lbProductDescription_;
  // Group boxes are buttons to Windows (BS_GROUPBOX), hence the type.
  win32::Button gbProducts_, gbDescription_;
  win32::CheckList clbProducts_;
  win32::Label lbDestFolder_;
  win32::Edit edDest_;
  win32::Button btnDirSearch_;
  win32::Label lbEnviroment_;
  win32::CheckList clbEnvironment_;
  win32::Button cbInstallIntoIDE_;
  win32::Label lbHint3_, Label9_;
  win32::Button cbHelp_, cbReadme_, cbHistory_;
  // Non-owning pointers to the members above, filled by createControls. Being addresses inside
  // this object, they would go on pointing at the old window if it were copied.
  std::vector<std::vector<win32::Control*>> pages_;
  // Changed only by SetVisible and read by ShowPage.
  std::set<const win32::Control*> hidden_;  // hidden by the logic whatever the page
};

}  // namespace hx::apps
