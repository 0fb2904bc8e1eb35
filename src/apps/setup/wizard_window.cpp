/*
 * Puts the setup wizard on screen: makes the controls of all pages at once, shows one page at a
 * time and turns clicks into calls on logic_. The logic answers through the WizardView methods,
 * naming a control by an enum value that control() and checkBox() turn into the object. What is
 * visible depends on both pages_, the controls of each page, and hidden_, those the logic has
 * hidden. Create must come before ShowModal, as it makes the window and the controls the other
 * calls work on.
 */
#include "wizard_window.h"

#include <stdexcept>

#include "browse_folder.h"

namespace hx::apps {
namespace {

using wizard::Control;

// Controls whose notifications command() ignores share idStatic, idEdit or idCheck. idCancel has
// to equal IDCANCEL, the id under which the dialog keyboard handling reports Esc.
enum ControlId {
  idNext = 100, idPrev, idDirSearch, idProducts, idEnvironments, idEdit, idCheck, idStatic,
  idCancel = IDCANCEL,
};

// Layout at 96 DPI; the client area is 542 x 398.
constexpr int kClientWidth = 542, kClientHeight = 398, kStripWidth = 164;
// The page area starts 12 past the strip (164 + 12 = 176) and ends at 176 + 354 = 530, which
// leaves the same 12 before the client edge at 542.
constexpr int kLeft = 176, kWidth = 354;

// Labels and check boxes lack WS_VISIBLE because they sit on pages and wait for ShowPage.
// SS_NOPREFIX keeps an ampersand in a text literal.
constexpr DWORD kLabel = WS_CHILD | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kCheckBox = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

}  // namespace

// logic_ receives this window before the fonts and controls are constructed, so its constructor
// may keep the reference but must not call the view.
WizardWindow::WizardWindow(install::InstallContext& context, install::TFormProgress& progress,
                           BackgroundWindow& background)
    : logic_(context, progress, *this, background) {}

bool WizardWindow::Create(HWND owner) {
  create("TWizardForm", "Setup", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | DS_MODALFRAME, 100, 100, owner,
         WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_TOPMOST);
  // The final size has to be set before centring. The controls must exist before FormCreate, which
  // can already fill them through the view.
  setClientSize(win32::scaled(kClientWidth), win32::scaled(kClientHeight));
  centreOnScreen();
  createControls();
  return logic_.FormCreate();
}

namespace {

// Image1: a box being unpacked onto a disc on the teal strip, drawn rather than loaded.
void paintImage1(HDC dc, const RECT& strip) {
  using win32::scaled;
  // The brushes and the pen are declared before the Selection objects and so destroyed after them;
  // GDI objects must not be deleted while still selected into a device context.
  const win32::Brush teal(CreateSolidBrush(RGB(0, 128, 128)));
  FillRect(dc, &strip, teal.get());
  const int cx = scaled(kStripWidth / 2), top = scaled(96);
  const win32::Brush light(CreateSolidBrush(RGB(240, 220, 160)));
  const win32::Brush side(CreateSolidBrush(RGB(200, 170, 100)));
  const win32::Brush lid(CreateSolidBrush(RGB(255, 240, 190)));
  const win32::Brush disc(CreateSolidBrush(RGB(210, 230, 240)));
  const win32::Pen pen(CreatePen(PS_SOLID, 1, RGB(60, 50, 20)));
  const win32::Selection outline(dc, pen.get());
  // The three faces share corner points, so no gap shows between them. At 96 DPI cx is 82 and top
  // 96: the front runs from (38,118) to (82,192), and the lid meets it along (38,118)-(82,140).
  const int w = scaled(44), d = scaled(22), h = scaled(52);
  POINT front[] = {{cx - w, top + d}, {cx, top + 2 * d}, {cx, top + 2 * d + h}, {cx - w, top + d + h}};
  POINT right[] = {{cx, top + 2 * d}, {cx + w, top + d}, {cx + w, top + d + h}, {cx, top + 2 * d + h}};
  POINT cover[] = {{cx - w, top + d}, {cx, top}, {cx + w, top + d}, {cx, top + 2 * d}};
  const win32::Selection fill(dc, light.get());
  Polygon(dc, front, 4);
  SelectObject(dc, side.get());
  Polygon(dc, right, 4);
  SelectObject(dc, lid.get());
  Polygon(dc, cover, 4);
  SelectObject(dc, disc.get());
  const int discTop = top + 2 * d + h + scaled(24), r = scaled(34);
  Ellipse(dc, cx - r, discTop, cx + r, discTop + scaled(28));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Ellipse(dc, cx - scaled(8), discTop + scaled(10), cx + scaled(8), discTop + scaled(18));
}

}  // namespace

// The six pages lie on top of one another in the same area, so their coordinates overlap.
// Positions are written in 96 DPI units and scaled in one place, the lambda below.
void WizardWindow::createControls() {
  using win32::scaled;
  const HWND form = handle();
  const HFONT font = font_.get(), bold = boldFont_.get();
  const auto at = [](const char* caption, DWORD style, int x, int y, int w, int h, int id) {
    return win32::ControlLayout{caption, style, scaled(x), scaled(y), scaled(w), scaled(h), id};
  };
  namespace t = wizard::texts;
  // Creation order is the Tab order: the page's controls, then the buttons.
  lbTitle_.create(form, at(t::lbTitle, kLabel, kLeft, 16, kWidth, 34, idStatic), bold);
  lbReplacing_.create(form, at(t::lbReplacing, kLabel, kLeft, 64, kWidth, 44, idStatic), font);
  lbHint1_.create(form, at(t::lbHint1, kLabel, kLeft, 120, kWidth, 58, idStatic), font);
  lbHint2_.create(form, at(t::lbHint2, kLabel, kLeft, 190, kWidth, 18, idStatic), font);

  Label3_.create(form, at(t::Label3, kLabel, kLeft, 12, kWidth, 30, idStatic), font);
  memLicense_.create(form,
                     at("", WS_CHILD | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, kLeft,
                        46, kWidth, 228, idEdit),
                     font);
  lbAgreement_.create(form, at(t::lbAgreement, kLabel, kLeft, 282, kWidth, 58, idStatic), font);

  Label7_.create(form, at(t::Label7, kLabel, kLeft, 12, kWidth, 18, idStatic), font);
  gbProducts_.create(form, at(t::gbProducts, WS_CHILD | BS_GROUPBOX, kLeft, 36, kWidth, 160, idStatic), font);
  clbProducts_.create(form, at("", WS_TABSTOP, kLeft + 10, 56, kWidth - 20, 130, idProducts), font, true);
  gbDescription_.create(form, at(t::gbDescription, WS_CHILD | BS_GROUPBOX, kLeft, 204, kWidth, 136, idStatic), font);
  lbProductDescription_.create(form, at("", kLabel, kLeft + 10, 224, kWidth - 20, 106, idStatic), font);

  lbDestFolder_.create(form, at(t::lbDestFolder, kLabel, kLeft, 12, kWidth, 72, idStatic), font);
  // The edit is 354 - 84 = 270 wide and ends at 446; the browse button takes 455 to 530, leaving a
  // gap of 9.
  edDest_.create(form, at("", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, kLeft, 96, kWidth - 84, 21, idEdit), font);
  btnDirSearch_.create(form, at(t::btnDirSearch, kButton & ~WS_VISIBLE, kLeft + kWidth - 75, 95, 75, 23, idDirSearch),
                       font);

  lbEnviroment_.create(form, at(t::lbEnviroment, kLabel, kLeft, 12, kWidth, 32, idStatic), font);
  clbEnvironment_.create(form, at("", WS_TABSTOP, kLeft, 50, kWidth, 236, idEnvironments), font, true);
  cbInstallIntoIDE_.create(form, at(t::cbInstallIntoIDE, kCheckBox, kLeft, 296, kWidth, 20, idCheck), font);

  lbHint3_.create(form, at(t::lbHint3, kLabel, kLeft, 16, kWidth, 18, idStatic), bold);
  Label9_.create(form, at(t::Label9, kLabel, kLeft, 44, kWidth, 18, idStatic), font);
  cbHelp_.create(form, at(t::cbHelp, kCheckBox, kLeft, 84, kWidth, 20, idCheck), font);
  cbReadme_.create(form, at(t::cbReadme, kCheckBox, kLeft, 108, kWidth, 20, idCheck), font);
  cbHistory_.create(form, at(t::cbHistory, kCheckBox, kLeft, 132, kWidth, 20, idCheck), font);

  Bevel1_.create(form, at("", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, 0, 350, kClientWidth, 2, idStatic), font);
  btnPrev_.create(form, at("< &Back", kButton, 282, 362, 75, 25, idPrev), font);
  btnNext_.create(form, at("&Next >", kButton | BS_DEFPUSHBUTTON, 357, 362, 75, 25, idNext), font);
  btnCancel_.create(form, at("&Cancel", kButton, 452, 362, 75, 25, idCancel), font);
  Image1_.create(form, at("", WS_CHILD | WS_VISIBLE, 0, 0, kStripWidth, 350, idStatic), paintImage1);

  // The position in this list is the page index that ShowPage and SetVisible use, so the order
  // must match the logic's page numbers. The bevel, the strip and the three buttons are left out
  // and therefore stay through page changes.
  pages_ = {
      {&lbTitle_, &lbReplacing_, &lbHint1_, &lbHint2_},
      {&Label3_, &memLicense_, &lbAgreement_},
      {&Label7_, &gbProducts_, &clbProducts_, &gbDescription_, &lbProductDescription_},
      {&lbDestFolder_, &edDest_, &btnDirSearch_},
      {&lbEnviroment_, &clbEnvironment_, &cbInstallIntoIDE_},
      {&lbHint3_, &Label9_, &cbHelp_, &cbReadme_, &cbHistory_},
  };
  for (win32::Button* box : {&cbInstallIntoIDE_, &cbHelp_, &cbReadme_, &cbHistory_}) box->setChecked(true);
}

void WizardWindow::ShowModal(HWND owner) {
  // The end may have been requested before the wizard is shown, for instance during FormCreate;
  // then no modal run starts.
  if (logic_.EndRequested()) return;
  RunModal(owner, [&] { logic_.FormShow(); });
}

void WizardWindow::ShowPage(int index, const wizard::TWizardPage& page) {
  // Read before the old page is hidden, because hiding the focused control moves the focus and the
  // test below needs to know where it was.
  const HWND focus = GetFocus();
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (static_cast<int>(i) != index)
      for (win32::Control* c : pages_[i]) c->show(false);
  // at() throws for an index outside the pages; a negative one turns into a huge unsigned value
  // and is caught too. Controls in hidden_ stay hidden even on their own page.
  for (win32::Control* c : pages_.at(static_cast<std::size_t>(index))) c->show(!hidden_.count(c));
  SetWindowTextA(handle(), page.Caption.c_str());
  btnNext_.setText(page.NextCaption);
  btnPrev_.setText(page.BackCaption);
  btnCancel_.setText(page.CancelCaption);
  // Next takes the focus when the page asks for it or when the focused control has just vanished
  // or is disabled. Otherwise the focus stays, for example on a Back button that is still enabled.
  if (page.ActiveControl == wizard::PageFocus::Next || !focus || !IsWindowVisible(focus) ||
      !IsWindowEnabled(focus))
    btnNext_.focus();
}

win32::Control& WizardWindow::control(Control c) {
  switch (c) {
    case Control::lbTitle: return lbTitle_;
    case Control::lbReplacing: return lbReplacing_;
    case Control::lbAgreement: return lbAgreement_;
    case Control::lbDestFolder: return lbDestFolder_;
    case Control::lbEnviroment: return lbEnviroment_;
    case Control::lbProductDescription: return lbProductDescription_;
    case Control::memLicense: return memLicense_;
    case Control::edDest: return edDest_;
    // Check boxes go through checkBox() so that their mapping is written once. A new enumerator
    // needs a case, or using it ends in the throw below.
    case Control::cbInstallIntoIDE:
    case Control::cbHelp:
    case Control::cbReadme:
    case Control::cbHistory: return checkBox(c);
  }
  throw std::logic_error("The wizard has no such control");
}

win32::Button& WizardWindow::checkBox(Control c) {
  switch (c) {
    case Control::cbInstallIntoIDE: return cbInstallIntoIDE_;
    case Control::cbHelp: return cbHelp_;
    case Control::cbReadme: return cbReadme_;
    case Control::cbHistory: return cbHistory_;
    default: break;
  }
  throw std::logic_error("The wizard has no such check box");
}

void WizardWindow::SetText(Control c, const std::string& text) { control(c).setText(text); }

std::string WizardWindow::Text(Control c) { return control(c).text(); }

// Records the wish first and then applies it only if the control is on the current page. Showing a
// control of another page just takes it out of hidden_, and ShowPage brings it up later; without
// the page test it would appear over the wrong page.
void WizardWindow::SetVisible(Control c, bool visible) {
  win32::Control& shown = control(c);
  if (visible)
    hidden_.erase(&shown);
  else
    hidden_.insert(&shown);
  bool onPage = false;
  if (const auto page = logic_.CurrentPage(); page >= 0 && page < static_cast<int>(pages_.size()))
    for (const win32::Control* on : pages_[static_cast<std::size_t>(page)]) onPage = onPage || on == &shown;
  shown.show(visible && onPage);
}

void WizardWindow::SetChecked(Control c, bool checked) { checkBox(c).setChecked(checked); }

bool WizardWindow::Checked(Control c) { return checkBox(c).checked(); }

// Replaces the whole list with every product ticked, while SetEnvironments takes each tick from
// its item.
void WizardWindow::SetProducts(const std::vector<std::string>& names) {
  clbProducts_.clear();
  for (const auto& name : names) clbProducts_.add(name, true);
}

void WizardWindow::SetEnvironments(const std::vector<setup::EnvironmentItem>& items) {
  clbEnvironment_.clear();
  for (const auto& item : items) clbEnvironment_.add(item.text, item.checked);
}

bool WizardWindow::BrowseForFolder(std::string& directory) { return browseForFolder(handle(), directory); }

// PostQuitMessage only marks the queue, so the logic method that called this still runs to its
// end.
void WizardWindow::EndApplication() {
  End();
  PostQuitMessage(0);
}

void WizardWindow::command(int id, int code) {
  switch (id) {
    case idNext:
      // Enter can send this command without the button itself being pressed, so the button's state
      // is tested here.
      if (code == BN_CLICKED && btnNext_.enabled() && btnNext_.visible()) logic_.btnNextClick();
      return;
    case idPrev:
      if (code == BN_CLICKED && btnPrev_.enabled()) logic_.btnPrevClick();
      return;
    case idCancel:
      // Esc arrives here too; on the last page there is no Cancel.
      if (btnCancel_.visible()) logic_.btnCancelClick();
      return;
    case idDirSearch:
      if (code == BN_CLICKED) logic_.btnDirSearchClick();
      return;
    case idProducts:
      // Ticking a box and moving the selection are separate notifications: the first changes what
      // is chosen, the second which product is selected.
      if (code == win32::CheckList::kClickCheck) logic_.clbProductsClickCheck();
      if (code == LBN_SELCHANGE) logic_.clbProductsClick();
      return;
    case idEnvironments:
      if (code == win32::CheckList::kClickCheck) logic_.clbEnvironmentClickCheck();
      return;
  }
}

LRESULT WizardWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    // The dialog keyboard handling asks this to learn which button Enter presses when no push
    // button has the focus.
    case DM_GETDEFID:
      return MAKELRESULT(idNext, DC_HASDEFID);
    // An owner-drawn list sends this to its parent while it is being created, so the height comes
    // from a static function and not from a finished list object.
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = win32::CheckList::itemHeight();
      return TRUE;
    case WM_DRAWITEM:
      return win32::CheckList::drawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    // A read-only edit asks for its colours with WM_CTLCOLORSTATIC, as labels do, so the handle
    // has to be compared. The system brush returned is not ours to delete.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == memLicense_.handle()) {
        // The agreement sits in the dialog's own colour.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_CLOSE:
      // No close box; Alt+F4 asks like Cancel.
      if (btnCancel_.visible()) logic_.btnCancelClick();
      // Skipping the default handling keeps WM_CLOSE from destroying the window.
      return 0;
  }
  return defaultHandling(msg, wParam, lParam);
}

}  // namespace hx::apps
