// A setup folder on the fake machine and a wizard over it, with a view that
// records what the window would show.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "fakes.h"
#include "install/install_driver.h"
#include "pack/pack_writer.h"
#include "wizard/wizard.h"

namespace hx::wizard::testing {

class RecordingView : public WizardView {
 public:
  void ShowPage(int index, const TWizardPage& page) override {
    shownPage = index;
    caption = page.Caption;
    next = page.NextCaption;
    back = page.BackCaption;
    cancel = page.CancelCaption;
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
  bool Checked(Control c) override { return checks.count(c) ? checks[c] : true; }
  void SetProducts(const std::vector<std::string>& names) override {
    products = names;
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
    browsedFrom.push_back(directory);
    if (browseAnswer.empty()) return false;
    directory = browseAnswer;
    return true;
  }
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
    if (!files_.fileExists(path)) throw Error("Cannot open file \"" + path + "\". The system cannot find the file specified.");
    logo = path;
  }
  std::string title, logo;

 private:
  fakes::FakeFileSystem& files_;
};

class NullProgressView : public install::ProgressView {
 public:
  void ShowProgress() override {}
  void CloseProgress() override {}
  void SetProgress(int) override {}
};

struct FolderOptions {
  bool productSet = false;
  bool noLibFiles = false;
  std::string productName = "MyLib";
  bool agreement = true;
  std::vector<std::string> environments = {"D7"};  // sections with a library pack
  std::string installHelp = "no";
};

class WizardFixture {
 public:
  static constexpr const char* kFolder = "C:\\Setup\\";

  explicit WizardFixture(const FolderOptions& options = {}) {
    fake.files.addFolder("C:\\Setup");
    fake.files.addFolder("C:\\Program Files");
    fake.registry.openKey(platform::RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", true);
    fake.registry.writeString(platform::RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                              "ProgramFilesDir", "C:\\Program Files");
    fake.registry.openKey(platform::RootKey::CurrentUser, "Software\\Borland\\Delphi\\7.0", true);
    writeFolder(options);
  }

  void writeFolder(const FolderOptions& o) {
    std::string ini = "[Main]\r\nProductName=" + o.productName +
                      "\r\nProductVersion=2.0\r\nCompanyName=Halvex\r\nDefaultDir=MyLib\r\n"
                      "SharedPack=Shared.eid\r\nSourcePack=Source.eid\r\nLogoFile=Halvex.bmp\r\n";
    if (o.noLibFiles) ini += "NoLibFiles=1\r\n";
    ini += "[Help]\r\nInstallHelpIntoIDE=" + o.installHelp + "\r\n";
    if (o.productSet)
      ini += "[ComprisedProduct]\r\nMultipleProducts=1\r\nProductCount=2\r\n"
             "[Product1]\r\nSetupFile=one.ini\r\nDescription=First product\r\n"
             "[Product2]\r\nSetupFile=two.ini\r\nDescription=Second product\r\n";
    std::string sections;
    for (const auto& env : o.environments) sections += "[" + env + "]\r\nComLibPack=" + env + ".eid\r\n";
    if (!o.productSet) ini += sections;
    fake.files.addFile(std::string(kFolder) + "setup.ini", ini);
    for (const char* product : {"one", "two"})
      fake.files.addFile(std::string(kFolder) + product + ".ini",
                         "[Main]\r\nProductName=" + std::string(product) +
                             "\r\nDefaultDir=" + product + "\r\nSharedPack=Shared.eid\r\nSourcePack=Source.eid\r\n" +
                             sections);
    for (const char* name : {"Halvex.bmp", "History.txt", "Readme.txt", "Source.eid"})
      fake.files.addFile(std::string(kFolder) + name, "x");
    for (const auto& env : o.environments) fake.files.addFile(std::string(kFolder) + env + ".eid", "x");
    pack::PackWriterOptions options;
    options.seed = 3;
    options.threads = 1;
    std::vector<pack::PackItem> items = {{"readme.txt", "", false, "", std::string("r")}};
    if (o.agreement) items.push_back({"License.txt", "", false, "", std::string("Terms\r\nMore terms\r\n")});
    pack::writePack(fake.files, std::string(kFolder) + "Shared.eid", items, options);
  }

  bool create() { return wizard.FormCreate(); }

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
