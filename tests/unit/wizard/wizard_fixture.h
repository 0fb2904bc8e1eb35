// A setup folder on the fake machine and a wizard over it, with a view that
// records what the window would show.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakes.h"
#include "install/install_engine.h"
#include "../run/run_folder.h"
#include "wizard/wizard.h"

namespace hx::wizard::testing {

// Takes the place of the wizard's window. What the wizard sets is kept in public fields for a test
// to read, and what a user would enter is written by the test into the same fields. Changing a
// field calls nothing, so the test has to call the matching handler of the wizard itself.
class RecordingView : public WizardView {
 public:
  void ShowPage(int index, const TWizardPage& page) override {
    shownPage = index;
    caption = page.Caption;
    next = page.NextCaption;
    back = page.BackCaption;
    cancel = page.CancelCaption;
    // The list only grows, so a test can tell from an empty one that no page was ever shown.
    captions.push_back(page.Caption);
  }
  void EnableBack(bool enabled) override { backEnabled = enabled; }
  void EnableNext(bool enabled) override { nextEnabled = enabled; }
  void ShowCancel(bool visible) override { cancelVisible = visible; }
  void SetText(Control c, const std::string& text) override { texts[c] = text; }
  std::string Text(Control c) override { return texts[c]; }
  void SetVisible(Control c, bool visible) override {
    if (visible)
      hidden.erase(c);
    else
      hidden.insert(c);
  }
  void SetChecked(Control c, bool checked) override { checks[c] = checked; }
  // A box that nobody has set counts as checked; a test that wants it off has to put false into
  // checks.
  bool Checked(Control c) override { return checks.count(c) ? checks[c] : true; }
  void SetProducts(const std::vector<std::string>& names) override {
    products = names;
    // Products start out checked, whereas the environments below take their state from the
    // wizard's items.
    productChecks.assign(names.size(), true);
  }
  std::vector<bool> ProductChecks() override { return productChecks; }
  int SelectedProduct() override { return selectedProduct; }
  void SelectProduct(int index) override { selectedProduct = index; }
  void SetEnvironments(const std::vector<setup::EnvironmentItem>& items) override {
    environments.clear();
    environmentChecks.clear();
    for (const auto& item : items) {
      environments.push_back(item.text);
      environmentChecks.push_back(item.checked);
    }
  }
  std::vector<bool> EnvironmentChecks() override { return environmentChecks; }
  bool BrowseForFolder(std::string& directory) override {
    // The folder is noted before it is overwritten, so browsedFrom tells where each dialog opened.
    browsedFrom.push_back(directory);
    // An empty browseAnswer plays the user's Cancel: the result is false and the directory stays
    // as it was.
    if (browseAnswer.empty()) return false;
    directory = browseAnswer;
    return true;
  }
  // Requests are counted instead of flagged, so that a second request to end shows up in a test.
  void EndApplication() override { ++endRequests; }
  std::uintptr_t WindowHandle() override { return 0x1234; }

  int shownPage = -1;
  std::string caption, next, back, cancel;
  std::vector<std::string> captions;
  bool backEnabled = true, nextEnabled = true, cancelVisible = true;
  std::map<Control, std::string> texts;
  std::set<Control> hidden;
  std::map<Control, bool> checks;
  std::vector<std::string> products, environments;
  std::vector<bool> productChecks, environmentChecks;
  int selectedProduct = -1;
  std::string browseAnswer;
  std::vector<std::string> browsedFrom;
  int endRequests = 0;
};

class RecordingBackground : public BackgroundView {
 public:
  explicit RecordingBackground(fakes::FakeFileSystem& files) : files_(files) {}
  void SetTitle(const std::string& t) override { title = t; }
  void LoadLogo(const std::string& path) override {
    // The logo is remembered only once the file is found; a missing one raises an Error, which the
    // wizard has to handle while it is being created.
    if (!files_.fileExists(path)) throw Error("Cannot open file \"" + path + "\". The system cannot find the file specified.");
    logo = path;
  }
  std::string title, logo;

 private:
  fakes::FakeFileSystem& files_;
};

// Swallows the progress, so that the real TFormProgress can be handed to the wizard without a
// window.
class NullProgressView : public install::ProgressView {
 public:
  void ShowProgress() override {}
  void CloseProgress() override {}
  void SetProgress(int) override {}
};

using FolderOptions = run::testing::RunFolderOptions;

class WizardFixture {
 public:
  static constexpr const char* kFolder = "C:\\Setup\\";

  // The body runs after all members are built, so the wizard object exists before its setup folder
  // does. The settings are read in create(), which leaves a test time to change files and registry
  // between the two.
  explicit WizardFixture(const FolderOptions& options = {}) {
    fake.files.addFolder("C:\\Setup");
    fake.files.addFolder("C:\\Program Files");
    fake.registry.openKey(platform::RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", true);
    fake.registry.writeString(platform::RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                              "ProgramFilesDir", "C:\\Program Files");
    // This key makes the machine look as if one IDE were installed. Without it the environments
    // list has nothing to offer and the wizard warns.
    fake.registry.openKey(platform::RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0", true);
    writeFolder(options);
  }

  void writeFolder(const FolderOptions& o) {
    run::testing::WriteRunFolder(fake, o);
  }

  bool create() { return wizard.FormCreate(); }

  // Members are built in the order of their declaration, and the later ones are handed the earlier
  // ones: context needs fake and state, progress needs context, and the wizard needs context,
  // progress, view and background. Changing the order would pass on objects that are not built
  // yet.
  fakes::FakePlatform fake;
  run::RunState state;
  install::InstallContext context{fake.platform, state, {}, kFolder, {}, {}};
  NullProgressView progressView;
  install::TFormProgress progress{context, progressView};
  RecordingView view;
  RecordingBackground background{fake.files};
  TWizardForm wizard{context, progress, view, background};
};

}  // namespace hx::wizard::testing
