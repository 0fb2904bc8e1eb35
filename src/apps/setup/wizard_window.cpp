#include "wizard_window.h"

#include "browse_folder.h"

namespace hx::apps {
namespace {

using wizard::Control;

enum ControlId {
  idNext = 100, idPrev, idDirSearch, idProducts, idEnvironments, idEdit, idCheck, idStatic,
  idCancel = IDCANCEL,
};

// Layout at 96 DPI; the client area is 542 x 398.
constexpr int kClientWidth = 542, kClientHeight = 398, kStripWidth = 164;
constexpr int kLeft = 176, kWidth = 354;

constexpr DWORD kLabel = WS_CHILD | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kCheckBox = WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

}  // namespace

TWizardFormWindow::TWizardFormWindow(install::InstallContext& context, install::TFormProgress& progress,
                                     TfrmBack& background)
    : logic_(context, progress, *this, background) {}

bool TWizardFormWindow::Create(HWND owner) {
  create("TWizardForm", "Setup", WS_POPUP | WS_CAPTION | WS_CLIPCHILDREN | DS_MODALFRAME, 100, 100, owner,
         WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_TOPMOST);
  setClientSize(win32::scaled(kClientWidth), win32::scaled(kClientHeight));
  centreOnScreen();
  createControls();
  return logic_.FormCreate();
}

void TWizardFormWindow::createControls() {
  using win32::scaled;
  const auto make = [&](const char* name, const char* cls, const char* caption, DWORD style, int x, int y, int w,
                        int h, int id, DWORD ex = 0, HFONT font = nullptr) {
    return win32::createControl(handle(),
                                {name, cls, caption, style, scaled(x), scaled(y), scaled(w), scaled(h), id},
                                font ? font : font_.get(), ex);
  };
  namespace t = wizard::texts;
  // Creation order is the Tab order: the page's controls, then the buttons.
  lbTitle_ = make("lbTitle", "STATIC", t::lbTitle, kLabel, kLeft, 16, kWidth, 34, idStatic, 0, boldFont_.get());
  lbReplacing_ = make("lbReplacing", "STATIC", t::lbReplacing, kLabel, kLeft, 64, kWidth, 44, idStatic);
  lbHint1_ = make("lbHint1", "STATIC", t::lbHint1, kLabel, kLeft, 120, kWidth, 58, idStatic);
  lbHint2_ = make("lbHint2", "STATIC", t::lbHint2, kLabel, kLeft, 190, kWidth, 18, idStatic);

  Label3_ = make("Label3", "STATIC", t::Label3, kLabel, kLeft, 12, kWidth, 30, idStatic);
  memLicense_ = make("memLicense", "EDIT", "",
                     WS_CHILD | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, kLeft, 46,
                     kWidth, 228, idEdit, WS_EX_CLIENTEDGE);
  lbAgreement_ = make("lbAgreement", "STATIC", t::lbAgreement, kLabel, kLeft, 282, kWidth, 58, idStatic);

  Label7_ = make("Label7", "STATIC", t::Label7, kLabel, kLeft, 12, kWidth, 18, idStatic);
  gbProducts_ = make("gbProducts", "BUTTON", t::gbProducts, WS_CHILD | BS_GROUPBOX, kLeft, 36, kWidth, 160, idStatic);
  clbProducts_ = make("clbProducts", "LISTBOX", "", (win32::kCheckListStyle & ~WS_VISIBLE) | WS_TABSTOP, kLeft + 10,
                      56, kWidth - 20, 130, idProducts, win32::kCheckListExStyle);
  gbDescription_ =
      make("gbDescription", "BUTTON", t::gbDescription, WS_CHILD | BS_GROUPBOX, kLeft, 204, kWidth, 136, idStatic);
  lbProductDescription_ =
      make("lbProductDescription", "STATIC", "", kLabel, kLeft + 10, 224, kWidth - 20, 106, idStatic);

  lbDestFolder_ = make("lbDestFolder", "STATIC", t::lbDestFolder, kLabel, kLeft, 12, kWidth, 72, idStatic);
  edDest_ = make("edDest", "EDIT", "", WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL, kLeft, 96, kWidth - 84, 21, idEdit,
                 WS_EX_CLIENTEDGE);
  btnDirSearch_ = make("btnDirSearch", "BUTTON", t::btnDirSearch, (kButton & ~WS_VISIBLE), kLeft + kWidth - 75, 95,
                       75, 23, idDirSearch);

  lbEnviroment_ = make("lbEnviroment", "STATIC", t::lbEnviroment, kLabel, kLeft, 12, kWidth, 32, idStatic);
  clbEnvironment_ = make("clbEnvironment", "LISTBOX", "", (win32::kCheckListStyle & ~WS_VISIBLE) | WS_TABSTOP, kLeft,
                         50, kWidth, 236, idEnvironments, win32::kCheckListExStyle);
  cbInstallIntoIDE_ =
      make("cbInstallIntoIDE", "BUTTON", t::cbInstallIntoIDE, kCheckBox, kLeft, 296, kWidth, 20, idCheck);

  lbHint3_ = make("lbHint3", "STATIC", t::lbHint3, kLabel, kLeft, 16, kWidth, 18, idStatic, 0, boldFont_.get());
  Label9_ = make("Label9", "STATIC", t::Label9, kLabel, kLeft, 44, kWidth, 18, idStatic);
  cbHelp_ = make("cbHelp", "BUTTON", t::cbHelp, kCheckBox, kLeft, 84, kWidth, 20, idCheck);
  cbReadme_ = make("cbReadme", "BUTTON", t::cbReadme, kCheckBox, kLeft, 108, kWidth, 20, idCheck);
  cbHistory_ = make("cbHistory", "BUTTON", t::cbHistory, kCheckBox, kLeft, 132, kWidth, 20, idCheck);

  Bevel1_ = make("Bevel1", "STATIC", "", WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ, 0, 350, kClientWidth, 2, idStatic);
  btnPrev_ = make("btnPrev", "BUTTON", "< &Back", kButton, 282, 362, 75, 25, idPrev);
  btnNext_ = make("btnNext", "BUTTON", "&Next >", kButton | BS_DEFPUSHBUTTON, 357, 362, 75, 25, idNext);
  btnCancel_ = make("btnCancel", "BUTTON", "&Cancel", kButton, 452, 362, 75, 25, idCancel);

  pages_ = {
      {lbTitle_, lbReplacing_, lbHint1_, lbHint2_},
      {Label3_, memLicense_, lbAgreement_},
      {Label7_, gbProducts_, clbProducts_, gbDescription_, lbProductDescription_},
      {lbDestFolder_, edDest_, btnDirSearch_},
      {lbEnviroment_, clbEnvironment_, cbInstallIntoIDE_},
      {lbHint3_, Label9_, cbHelp_, cbReadme_, cbHistory_},
  };
  for (HWND box : {cbInstallIntoIDE_, cbHelp_, cbReadme_, cbHistory_}) SendMessageA(box, BM_SETCHECK, BST_CHECKED, 0);
  win32::makeUserCheckable(clbProducts_);
  win32::makeUserCheckable(clbEnvironment_);
}

void TWizardFormWindow::ShowModal(HWND owner) {
  if (logic_.EndRequested()) return;
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(handle(), SW_SHOW);
  SetForegroundWindow(handle());
  UpdateWindow(handle());
  logic_.FormShow();
  win32::runModalLoop(ended_);
  if (owner) EnableWindow(owner, TRUE);
  ShowWindow(handle(), SW_HIDE);
}

void TWizardFormWindow::ShowPage(int index, const wizard::TWizardPage& page) {
  HWND focus = GetFocus();
  for (std::size_t i = 0; i < pages_.size(); ++i)
    if (static_cast<int>(i) != index)
      for (HWND c : pages_[i]) ShowWindow(c, SW_HIDE);
  for (HWND c : pages_.at(static_cast<std::size_t>(index)))
    ShowWindow(c, hidden_.count(c) ? SW_HIDE : SW_SHOW);
  SetWindowTextA(handle(), page.Caption.c_str());
  SetWindowTextA(btnNext_, page.NextCaption.c_str());
  SetWindowTextA(btnPrev_, page.BackCaption.c_str());
  SetWindowTextA(btnCancel_, page.CancelCaption.c_str());
  if (page.ActiveControl == wizard::PageFocus::Next || !focus || !IsWindowVisible(focus) ||
      !IsWindowEnabled(focus))
    SetFocus(btnNext_);
}

HWND TWizardFormWindow::control(Control c) const {
  switch (c) {
    case Control::lbTitle: return lbTitle_;
    case Control::lbReplacing: return lbReplacing_;
    case Control::lbAgreement: return lbAgreement_;
    case Control::lbDestFolder: return lbDestFolder_;
    case Control::lbEnviroment: return lbEnviroment_;
    case Control::lbProductDescription: return lbProductDescription_;
    case Control::memLicense: return memLicense_;
    case Control::edDest: return edDest_;
    case Control::cbInstallIntoIDE: return cbInstallIntoIDE_;
    case Control::cbHelp: return cbHelp_;
    case Control::cbReadme: return cbReadme_;
    case Control::cbHistory: return cbHistory_;
  }
  return nullptr;
}

void TWizardFormWindow::SetText(Control c, const std::string& text) { SetWindowTextA(control(c), text.c_str()); }

std::string TWizardFormWindow::Text(Control c) {
  HWND h = control(c);
  std::string text(static_cast<std::size_t>(GetWindowTextLengthA(h)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowTextA(h, text.data(), static_cast<int>(text.size()))));
  return text;
}

void TWizardFormWindow::SetVisible(Control c, bool visible) {
  HWND h = control(c);
  if (visible)
    hidden_.erase(h);
  else
    hidden_.insert(h);
  bool onPage = false;
  if (const auto page = logic_.CurrentPage(); page >= 0 && page < static_cast<int>(pages_.size()))
    for (HWND on : pages_[static_cast<std::size_t>(page)]) onPage = onPage || on == h;
  ShowWindow(h, visible && onPage ? SW_SHOW : SW_HIDE);
}

void TWizardFormWindow::SetChecked(Control c, bool checked) {
  SendMessageA(control(c), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TWizardFormWindow::Checked(Control c) { return SendMessageA(control(c), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TWizardFormWindow::SetProducts(const std::vector<std::string>& names) {
  SendMessageA(clbProducts_, LB_RESETCONTENT, 0, 0);
  for (const auto& name : names) {
    const auto index = SendMessageA(clbProducts_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    win32::setChecked(clbProducts_, static_cast<int>(index), true);
  }
}

namespace {

std::vector<bool> checksOf(HWND list) {
  std::vector<bool> checks;
  const auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) checks.push_back(win32::isChecked(list, i));
  return checks;
}

}  // namespace

std::vector<bool> TWizardFormWindow::ProductChecks() { return checksOf(clbProducts_); }

int TWizardFormWindow::SelectedProduct() {
  const auto index = SendMessageA(clbProducts_, LB_GETCURSEL, 0, 0);
  return index == LB_ERR ? -1 : static_cast<int>(index);
}

void TWizardFormWindow::SelectProduct(int index) { SendMessageA(clbProducts_, LB_SETCURSEL, index, 0); }

void TWizardFormWindow::SetEnvironments(const std::vector<setup::EnvironmentItem>& items) {
  SendMessageA(clbEnvironment_, LB_RESETCONTENT, 0, 0);
  for (const auto& item : items) {
    const auto index = SendMessageA(clbEnvironment_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.text.c_str()));
    win32::setChecked(clbEnvironment_, static_cast<int>(index), item.checked);
  }
}

std::vector<bool> TWizardFormWindow::EnvironmentChecks() { return checksOf(clbEnvironment_); }

bool TWizardFormWindow::BrowseForFolder(std::string& directory) { return browseForFolder(handle(), directory); }

void TWizardFormWindow::EndApplication() {
  ended_ = true;
  PostQuitMessage(0);
}

void TWizardFormWindow::command(int id, int code) {
  switch (id) {
    case idNext:
      if (code == BN_CLICKED && IsWindowEnabled(btnNext_) && IsWindowVisible(btnNext_)) logic_.btnNextClick();
      return;
    case idPrev:
      if (code == BN_CLICKED && IsWindowEnabled(btnPrev_)) logic_.btnPrevClick();
      return;
    case idCancel:
      // Esc arrives here too; on the last page there is no Cancel.
      if (IsWindowVisible(btnCancel_)) logic_.btnCancelClick();
      return;
    case idDirSearch:
      if (code == BN_CLICKED) logic_.btnDirSearchClick();
      return;
    case idProducts:
      if (code == win32::kCheckListClickCheck) logic_.clbProductsClickCheck();
      if (code == LBN_SELCHANGE) logic_.clbProductsClick();
      return;
    case idEnvironments:
      if (code == win32::kCheckListClickCheck) logic_.clbEnvironmentClickCheck();
      return;
  }
}

void TWizardFormWindow::paintStrip(HDC dc) {
  using win32::scaled;
  RECT strip{0, 0, scaled(kStripWidth), scaled(350)};
  win32::GdiObject<HBRUSH> teal(CreateSolidBrush(RGB(0, 128, 128)));
  FillRect(dc, &strip, teal.get());
  // Image1: a box being unpacked onto a disc, drawn rather than loaded.
  const int cx = scaled(kStripWidth / 2), top = scaled(96);
  win32::GdiObject<HBRUSH> light(CreateSolidBrush(RGB(240, 220, 160)));
  win32::GdiObject<HBRUSH> side(CreateSolidBrush(RGB(200, 170, 100)));
  win32::GdiObject<HBRUSH> lid(CreateSolidBrush(RGB(255, 240, 190)));
  win32::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, RGB(60, 50, 20)));
  HGDIOBJ oldPen = SelectObject(dc, pen.get());
  const int w = scaled(44), d = scaled(22), h = scaled(52);
  POINT front[] = {{cx - w, top + d}, {cx, top + 2 * d}, {cx, top + 2 * d + h}, {cx - w, top + d + h}};
  POINT right[] = {{cx, top + 2 * d}, {cx + w, top + d}, {cx + w, top + d + h}, {cx, top + 2 * d + h}};
  POINT cover[] = {{cx - w, top + d}, {cx, top}, {cx + w, top + d}, {cx, top + 2 * d}};
  HGDIOBJ oldBrush = SelectObject(dc, light.get());
  Polygon(dc, front, 4);
  SelectObject(dc, side.get());
  Polygon(dc, right, 4);
  SelectObject(dc, lid.get());
  Polygon(dc, cover, 4);
  win32::GdiObject<HBRUSH> disc(CreateSolidBrush(RGB(210, 230, 240)));
  SelectObject(dc, disc.get());
  const int discTop = top + 2 * d + h + scaled(24), r = scaled(34);
  Ellipse(dc, cx - r, discTop, cx + r, discTop + scaled(28));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Ellipse(dc, cx - scaled(8), discTop + scaled(10), cx + scaled(8), discTop + scaled(18));
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

LRESULT TWizardFormWindow::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case DM_GETDEFID:
      return MAKELRESULT(idNext, DC_HASDEFID);
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = win32::checkListItemHeight();
      return TRUE;
    case WM_DRAWITEM:
      return win32::drawCheckListItem(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == memLicense_) {
        // The agreement sits in the dialog's own colour.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(handle(), &ps);
      paintStrip(dc);
      EndPaint(handle(), &ps);
      return 0;
    }
    case WM_CLOSE:
      // No close box; Alt+F4 asks like Cancel.
      if (IsWindowVisible(btnCancel_)) logic_.btnCancelClick();
      return 0;
  }
  return defaultHandling(msg, wParam, lParam);
}

}  // namespace hx::apps
