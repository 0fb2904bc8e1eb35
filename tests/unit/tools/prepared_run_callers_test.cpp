// The wizard, setupkit check and setupkit install prepare a run the same
// way: on one folder they stop with one message.
#include <gtest/gtest.h>

#include <sstream>

#include "check_report.h"
#include "install_run.h"
#include "wizard_fixture.h"

namespace hx::setupkit {
namespace {

using wizard::testing::FolderOptions;
using wizard::testing::WizardFixture;

// Starts from the default FolderOptions and applies one change, so that a row or test states only
// how its folder departs from those defaults.
FolderOptions with(const std::function<void(FolderOptions&)>& change) {
  FolderOptions o;
  change(o);
  return o;
}

// Each row runs the wizard, then check, then install over the same fixture machine. The wizard's
// text is compared as it stands, the console programs' with one newline added.
TEST(PreparedRunCallers, StopWithSetupsMessage) {
  struct Row {
    const char* what;
    FolderOptions options;
    std::string message;
  };
  const Row rows[] = {
      {"no agreement", with([](auto& o) { o.agreement = false; }),
       "The license agreement License.txt cannot be read from C:\\Setup\\Shared.eid: the pack holds no entry "
       "License.txt at its root. Setup aborted."},
      {"no product name", with([](auto& o) { o.productName = ""; }), "Invalid file setup.ini"},
      {"no pack for any environment", with([](auto& o) { o.environments = {}; }),
       "Not all setup files are unpacked. Setup aborted. Please try to run \"install.exe \\x\"."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    WizardFixture f(row.options);
    EXPECT_FALSE(f.create());
    // Asserted, not expected: the next line reads shown[0], which must not happen on an empty
    // list.
    ASSERT_EQ(f.fake.boxes.shown.size(), 1u);
    EXPECT_EQ(f.fake.boxes.shown[0].text, row.message);

    std::ostringstream checkOut, checkErr;
    EXPECT_EQ(CheckSetupFolder(f.fake.platform, WizardFixture::kFolder, false, checkOut, checkErr), 1);
    EXPECT_EQ(checkErr.str(), row.message + "\n");

    InstallArguments args;
    args.setupFolder = "C:\\Setup";
    args.destination = "C:\\Dest";
    std::ostringstream installOut, installErr;
    EXPECT_EQ(RunInstall(f.fake.platform, args, installOut, installErr), 1);
    EXPECT_EQ(installErr.str(), row.message + "\n");
    // The refusal has to come before install creates its destination folder.
    EXPECT_FALSE(f.fake.files.folderExists("C:\\Dest"));
  }
}

// What the wizard offers is what install chooses from and check reports.
TEST(PreparedRunCallers, OfferTheSameEnvironments) {
  WizardFixture f(with([](auto& o) { o.environments = {"D5", "D7"}; }));
  ASSERT_TRUE(f.create());
  EXPECT_EQ(f.view.environments, (std::vector<std::string>{"Delphi 5", "Delphi 7"}));
  // The checks run parallel to the names above: Delphi 5 at index 0 is offered but unchecked,
  // Delphi 7 at index 1 is checked. That is the same split check reports as "not detected" and
  // "detected".
  EXPECT_EQ(f.view.environmentChecks, (std::vector<bool>{false, true}));

  std::ostringstream out, err;
  EXPECT_EQ(CheckSetupFolder(f.fake.platform, WizardFixture::kFolder, true, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("environment Delphi 5: not detected\nenvironment Delphi 7: detected\n"), std::string::npos)
      << out.str();

  InstallArguments args;
  args.setupFolder = "C:\\Setup";
  args.destination = "C:\\Dest";
  args.environments = {"Delphi 6"};
  std::ostringstream installOut, installErr;
  // A name the folder does not offer ends with 2, while the folders that stop a run in the test
  // above end with 1.
  EXPECT_EQ(RunInstall(f.fake.platform, args, installOut, installErr), 2);
  EXPECT_EQ(installErr.str(),
            "setupkit install: \"Delphi 6\" is not an environment of this setup; it offers:\n  Delphi 5\n  Delphi 7 "
            "(detected)\n");
}

}  // namespace
}  // namespace hx::setupkit
