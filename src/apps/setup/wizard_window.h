// The wizard's window: the teal strip, the notebook pages with their
// controls, the three buttons. Its events go to the TWizardForm logic.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "background_window.h"
#include "gdi_objects.h"
#include "window.h"
#include "wizard/wizard.h"

namespace hx::apps {

class TWizardFormWindow : public win32::Window, public wizard::WizardView {
 public:
  TWizardFormWindow(install::InstallContext& context, install::TFormProgress& progress, TfrmBack& background);
  // Creates the window hidden and runs the wizard's creation; false when
  // setup ends instead.
  bool Create(HWND owner);
  // Shows the wizard and returns when setup has been asked to end.
  void ShowModal(HWND owner);
  bool EndRequested() const { return logic_.EndRequested(); }

  // WizardView
  void ShowPage(int index, const wizard::TWizardPage& page) override;
  void EnableBack(bool enabled) override { EnableWindow(btnPrev_, enabled); }
  void EnableNext(bool enabled) override { EnableWindow(btnNext_, enabled); }
  void ShowCancel(bool visible) override { ShowWindow(btnCancel_, visible ? SW_SHOW : SW_HIDE); }
  void SetText(wizard::Control control, const std::string& text) override;
  std::string Text(wizard::Control control) override;
  void SetVisible(wizard::Control control, bool visible) override;
  void SetChecked(wizard::Control control, bool checked) override;
  bool Checked(wizard::Control control) override;
  void SetProducts(const std::vector<std::string>& names) override;
  std::vector<bool> ProductChecks() override;
  int SelectedProduct() override;
  void SelectProduct(int index) override;
  void SetEnvironments(const std::vector<setup::EnvironmentItem>& items) override;
  std::vector<bool> EnvironmentChecks() override;
  bool BrowseForFolder(std::string& directory) override;
  void EndApplication() override;
  std::uintptr_t WindowHandle() override { return reinterpret_cast<std::uintptr_t>(handle()); }

 protected:
  LRESULT handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void createControls();
  void paintStrip(HDC dc);
  HWND control(wizard::Control c) const;
  void command(int id, int code);

  wizard::TWizardForm logic_;
  win32::FormFont font_;
  win32::FormFont boldFont_{8, true};
  HWND btnPrev_ = nullptr, btnNext_ = nullptr, btnCancel_ = nullptr, Bevel1_ = nullptr;
  HWND lbTitle_ = nullptr, lbReplacing_ = nullptr, lbHint1_ = nullptr, lbHint2_ = nullptr;
  HWND Label3_ = nullptr, memLicense_ = nullptr, lbAgreement_ = nullptr;
  HWND Label7_ = nullptr, gbProducts_ = nullptr, clbProducts_ = nullptr, gbDescription_ = nullptr,
       lbProductDescription_ = nullptr;
  HWND lbDestFolder_ = nullptr, edDest_ = nullptr, btnDirSearch_ = nullptr;
  HWND lbEnviroment_ = nullptr, clbEnvironment_ = nullptr, cbInstallIntoIDE_ = nullptr;
  HWND lbHint3_ = nullptr, Label9_ = nullptr, cbHelp_ = nullptr, cbReadme_ = nullptr, cbHistory_ = nullptr;
  std::vector<std::vector<HWND>> pages_;
  std::set<HWND> hidden_;  // hidden by the logic whatever the page
  bool ended_ = false;
};

}  // namespace hx::apps
