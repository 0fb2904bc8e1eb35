// The run over all products: pack numbers and the progress bar, products of
// a set in their folders, cancelling, and the fatal path of every step.
#include "install/install_engine.h"

#include <gtest/gtest.h>

#include <set>

#include "install/product_registration.h"
#include "install_machine.h"

namespace hx::install::testing {
namespace {

using platform::Answer;
using platform::BoxKind;

std::set<int> percentsSeen(const ConsoleView& view) { return {view.percents.begin(), view.percents.end()}; }

// The bar gives each pack of the run an equal span. A product counts its shared pack, its source
// pack and one library pack for each checked environment, so two environments make 4 packs and the
// stops 25, 50, 75, 100. Two products with two environments make 8 packs of 12.5 each; a half
// lands on the even number, so 12.5 shows as 12 and 37.5 as 38.
TEST(RunInstallation, NumbersThePacksOfTheRunUnderOneBar) {
  struct Row {
    const char* what;
    bool set;
    std::vector<bool> products;
    std::vector<int> rows;
    std::vector<int> boundaries;  // the bar after each pack
    // A skipped pack keeps its number. The C++ Builder 6 library of Halvex Editors would be pack 7
    // of 8, so its stop 88 must not appear, and pack 8 takes the bar on to 100.
    std::vector<int> never;       // spans of packs that were skipped
    std::vector<std::string> warnings;
  };
  const Row cases[] = {
      {"one product, two environments: 25 / 50 / 75 / 100", false, {}, {kRowD7, kRowRS12}, {25, 50, 75, 100}, {}, {}},
      {"one product, four environments", false, {}, {kRowCB6, kRowD7, kRowD2007, kRowRS12},
       {17, 33, 50, 67, 83, 100}, {}, {}},
      {"a set of two; the second lacks C++ Builder 6, whose span stays empty", true, {true, true},
       {kRowCB6, kRowD7}, {12, 25, 38, 50, 62, 75, 100}, {88},
       {"Halvex Editors does not have C++ Builder 6 version"}},
      {"a set with only the second product checked", true, {false, true}, {kRowD7}, {33, 67, 100}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakePlatform machine;
    PrepareFourEnvironments(machine);
    // The settings and packs must be in the setup folder before Prepare reads them.
    c.set ? BuildTwoProductSet(machine) : BuildSingleProductFolder(machine);
    Installation setup(machine);
    setup.Prepare("C:\\Dest", c.rows);
    // Prepare ticks every product of a set, so the row's own ticks have to replace them
    // afterwards, and before Accept acts on the choices.
    if (c.set) setup.context.choices.productsChecked = c.products;
    ASSERT_TRUE(setup.Accept());
    setup.Run();
    EXPECT_EQ(setup.progress.InstallStatus, InstallState::Normal);
    const auto seen = percentsSeen(setup.view);
    for (int b : c.boundaries) EXPECT_TRUE(seen.count(b)) << b;
    for (int n : c.never) EXPECT_FALSE(seen.count(n)) << n;
    // Equal neighbours pass: the bar may stand still between two files, but it may not go back
    // when the next pack or product begins.
    EXPECT_TRUE(std::is_sorted(setup.view.percents.begin(), setup.view.percents.end()));
    std::vector<std::string> warnings;
    for (const auto& box : machine.boxes.shown)
      if (box.kind == BoxKind::Warning) warnings.push_back(box.text);
    EXPECT_EQ(warnings, c.warnings);
    // For a set this is the number of ticks, so {false, true} gives 1; a single product has no
    // list of ticks and counts as 1.
    EXPECT_EQ(setup.state.ProductsToInstall,
              c.set ? static_cast<int>(std::count(c.products.begin(), c.products.end(), true)) : 1);
    // The products of a set go into folders below the destination, yet the state must hold the
    // chosen folder itself once the run is over.
    EXPECT_EQ(setup.state.DestDir, "C:\\Dest");
    EXPECT_EQ(setup.view.shows, 1);
    EXPECT_EQ(setup.view.closes, 1);
  }
}

TEST(RunInstallation, ASetPutsEachProductInItsFolderAndTheSetsDocumentsBesideThem) {
  fakes::FakePlatform machine;
  PrepareFourEnvironments(machine);
  BuildTwoProductSet(machine);
  Installation setup(machine);
  // The destination ends with a backslash here and has none in the test of the failing product
  // folder; both forms must lead to the same product folders.
  setup.Prepare("C:\\Suite\\", {kRowD7});
  ASSERT_TRUE(setup.Accept());
  setup.Run();
  auto& f = machine.files;
  // DefaultDir "Halvex\Charts" gives the folder Charts.
  for (const std::string product : {"C:\\Suite\\Charts\\", "C:\\Suite\\Editors\\"}) {
    EXPECT_TRUE(f.fileExists(product + "License.txt")) << product;
    EXPECT_TRUE(f.fileExists(product + "history.txt")) << product;
    EXPECT_TRUE(f.fileExists(product + "uninstall.exe")) << product;
    // The packages carry the product's letter, so the Charts folder must hold CRt70.bpl and the
    // Editors folder ERt70.bpl. A pack unpacked into the wrong product's folder would fail here.
    EXPECT_TRUE(f.fileExists(product + "Lib\\Delphi 7\\" + (product.find("Charts") != std::string::npos ? "C" : "E") +
                             "Rt70.bpl"))
        << product;
  }
  // The agreement as its page showed it: the set's shared pack is a copy of its first product's.
  EXPECT_EQ(f.contents("C:\\Suite\\license.txt"), "Agreement of Halvex Charts\r\n");
  EXPECT_TRUE(f.fileExists("C:\\Suite\\readme.txt"));
  EXPECT_TRUE(f.fileExists("C:\\Suite\\Support.url"));
  EXPECT_TRUE(f.fileExists("C:\\Suite\\uninstall.exe"));
  // The history belongs to the single products, so it lies in their folders and not beside the
  // set's own documents.
  EXPECT_FALSE(f.fileExists("C:\\Suite\\history.txt"));
}

TEST(RunInstallation, WithoutInstallingIntoTheIDEsNoEnvironmentIsTouched) {
  fakes::FakePlatform machine;
  PrepareFourEnvironments(machine);
  BuildSingleProductFolder(machine);
  Installation setup(machine);
  setup.Prepare("C:\\Grid", {kRowD7, kRowRS12});
  setup.context.choices.installIntoIDE = false;
  ASSERT_TRUE(setup.Accept());
  // Taken after Accept, so entries that Accept makes are on both sides of the comparison and just
  // the effect of Run is measured.
  const auto registry = machine.registry.dump();
  setup.Run();
  EXPECT_EQ(setup.progress.InstallStatus, InstallState::Normal);
  // The library files are still unpacked below the destination. What must stay away are the copies
  // outside it: the runtime package in the system folder and the unit in the environment's own Lib
  // folder.
  EXPECT_TRUE(machine.files.fileExists("C:\\Grid\\Lib\\RAD Studio 12 Athens for Win32 and Win64\\GRt290.bpl"));
  EXPECT_FALSE(machine.files.fileExists("C:\\WINDOWS\\system32\\GRt290.bpl"));
  EXPECT_FALSE(machine.files.fileExists(std::string(kRS12Root) + "\\Lib\\GUnit.dcu"));
  // Only the Add/Remove Programs entry learns the size of what was written.
  auto after = machine.registry.dump();
  // The size lines are dropped from the later dump alone; what remains must equal the earlier
  // dump, which catches changed and deleted values as well as new ones.
  std::erase_if(after, [](const std::string& line) { return line.find("\\[EstimatedSize]=dword:") != std::string::npos; });
  EXPECT_EQ(after, registry);
}

// Presses Cancel once the bar has passed `percent`.
class CancellingView : public ConsoleView {
 public:
  // The base class records the percentage first, so the press is part of the recorded run. The
  // comparison is strict: with 25 the press comes at 26 or later, when the second of four packs is
  // under way. Later calls also exceed the limit, and `pressed` keeps them from asking the
  // question again.
  void SetProgress(int percent) override {
    ConsoleView::SetProgress(percent);
    if (percent > at && progress && !pressed) {
      pressed = true;
      // The click happens inside the progress report, so the run is still in the middle of its
      // work and has to notice the request by itself when this call returns.
      progress->CancelBtnClick();
    }
  }
  // Runs the installation with Cancel pressed from this view.
  void run(TFormProgress& engine, Installation& setup) {
    // Has to be set before the run starts, because SetProgress presses nothing while the pointer
    // is null.
    progress = &engine;
    setup.RunWith(engine);
  }
  // In a run with one environment there are three packs with stops 33, 67 and 100, so this default
  // lies within the span of the shared pack.
  int at = 25;
  TFormProgress* progress = nullptr;
  bool pressed = false;
};

// A confirmed Cancel stops after the current file, wherever the run notices
// it: inside a pack, past the engine's handler that turns every failure of
// the unpacking into a fatal error, or between two steps. It is no failure:
// the question is the last box, and what was written is taken back.
TEST(RunInstallation, CancelConfirmedStopsAfterTheCurrentFileAndNothingLaterRuns) {
  struct Case {
    const char* where;
    // The run has 4 packs of 25 each: 0 falls into the shared pack, 25 into the source pack, and
    // 99 is passed when the bar is full.
    int after;  // Cancel is pressed once the bar passes this
    const char* written;
    std::vector<const char*> notWritten;
  };
  const Case cases[] = {
      {"in the shared pack", 0, "C:\\Grid\\License.txt", {"C:\\Grid\\Source", "C:\\Grid\\Lib"}},
      {"in the source pack: its first file is there, its second one and everything after not", 25,
       "C:\\Grid\\Source\\GUnit.pas", {"C:\\Grid\\Source\\Sub\\Extra.pas", "C:\\Grid\\Lib"}},
      {"after the last file of the last pack, before the environments' settings", 99,
       "C:\\Grid\\Lib\\RAD Studio 12 Athens for Win32 and Win64\\GRt290.bpl", {"C:\\WINDOWS\\system32\\GRt70.bpl"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    fakes::FakePlatform machine;
    PrepareFourEnvironments(machine);
    BuildSingleProductFolder(machine);
    // Taken before Prepare and Accept, so the comparison at the end also covers what those two
    // leave on the machine.
    const auto before = MachineState(machine);
    Installation setup(machine);
    setup.Prepare("C:\\Grid", {kRowD7, kRowRS12});
    ASSERT_TRUE(setup.Accept());
    CancellingView view;
    view.at = c.after;
    // What the run had written when it stopped; everything of it is in the log.
    bool written = false, laterWritten = false, readme = false;
    std::vector<std::string> notInLog;
    // The undo removes the files again, so what the run had written can be seen just here, before
    // it begins. The values are kept in locals that outlive the run and are checked afterwards.
    view.onUndoing = [&] {
      written = machine.files.fileExists(c.written);
      for (const char* path : c.notWritten)
        laterWritten = laterWritten || machine.files.fileExists(path) || machine.files.folderExists(path);
      readme = machine.files.fileExists("C:\\Grid\\readme.txt");
      // The log has a line for each path, with a tab before it and a line end after it, and a
      // folder ends with a backslash. Both ends are part of the search, because a bare search for
      // C:\Grid\Source would also be satisfied by the line of C:\Grid\Source\GUnit.pas.
      const std::string log = machine.files.contents("C:\\Grid\\uninstall.log");
      for (const auto& path : machine.files.allPaths())
        if (path.rfind("C:\\Grid\\", 0) == 0 && path != "C:\\Grid\\uninstall.log" &&
            log.find("\t" + path + "\r\n") == std::string::npos && log.find("\t" + path + "\\\r\n") == std::string::npos)
          notInLog.push_back(path);
    };
    TFormProgress progress(setup.context, view);
    view.run(progress, setup);

    EXPECT_TRUE(view.pressed);
    EXPECT_TRUE(progress.EndRequested());
    EXPECT_EQ(progress.InstallStatus, InstallState::Cancelled);
    EXPECT_EQ(view.undoings, 1);
    EXPECT_EQ(view.closes, 1);
    // An assertion that leaves the test, since the next lines read the box at index 1.
    ASSERT_EQ(machine.boxes.shown.size(), 2u);
    EXPECT_EQ(machine.boxes.shown[1].kind, BoxKind::Confirmation);
    EXPECT_EQ(machine.boxes.shown[1].text,
              "Setup is not complete. If you quit now, the program will not be installed.\r"
              "You may run the Setup program again next time to complete the installation.\r"
              "Exit Setup?");
    // Starts as false and turns true in the hook, so this also fails if the hook was not called;
    // the two checks below could not tell.
    EXPECT_TRUE(written);
    EXPECT_FALSE(laterWritten);
    EXPECT_FALSE(readme);
    EXPECT_EQ(notInLog, std::vector<std::string>{});
    // And the question's promise holds: nothing of the run is left.
    EXPECT_EQ(Difference(before, MachineState(machine)), std::vector<std::string>{});
  }
}

TEST(RunInstallation, CancelDeclinedGoesOnAndTheWindowClosesAtTheEnd) {
  fakes::FakePlatform machine;
  PrepareFourEnvironments(machine);
  BuildSingleProductFolder(machine);
  Installation setup(machine);
  setup.Prepare("C:\\Grid", {kRowD7});
  ASSERT_TRUE(setup.Accept());
  // Set after Accept, so that a box shown while accepting cannot take the answer meant for the
  // Cancel question.
  machine.boxes.answers = {Answer::No};
  CancellingView view;
  TFormProgress progress(setup.context, view);
  view.run(progress, setup);
  EXPECT_TRUE(view.pressed);
  EXPECT_FALSE(progress.EndRequested());
  // Declining puts the status on CancelDeclined for a while; by the end of the run it must be back
  // to Normal, or the run would not count as complete.
  EXPECT_EQ(progress.InstallStatus, InstallState::Normal);
  EXPECT_EQ(view.closes, 1);
  EXPECT_TRUE(machine.files.fileExists("C:\\Grid\\readme.txt"));
}

// Walks the states without a run: the declined click sets CancelDeclined, the first FormClose
// returns false and resets the status to Normal, and the second one closes the window. The refusal
// is used up by one call.
TEST(FormClose, RefusedOnceAfterADeclinedCancel) {
  fakes::FakePlatform machine;
  run::RunState state;
  state.SetupSettings.resize(1);
  InstallContext context{machine.platform, state, {}, kSetupFolder, {}, {}, {}};
  ConsoleView view;
  TFormProgress progress(context, view);
  machine.boxes.answers = {Answer::No};
  progress.CancelBtnClick();
  EXPECT_EQ(progress.InstallStatus, InstallState::CancelDeclined);
  EXPECT_FALSE(progress.FormClose());
  EXPECT_EQ(progress.InstallStatus, InstallState::Normal);
  EXPECT_EQ(view.closes, 0);
  EXPECT_TRUE(progress.FormClose());
  EXPECT_EQ(view.closes, 1);
}

// Runs a hook the first time the bar reports 100, which lets a test break something after the
// packs are unpacked and before the steps that follow.
class DamagingView : public ConsoleView {
 public:
  void SetProgress(int percent) override {
    ConsoleView::SetProgress(percent);
    // The hook is taken out of the member before it is called, so a second report of 100 finds it
    // empty and does nothing.
    if (percent == 100 && atFullBar) std::exchange(atFullBar, nullptr)();
  }
  std::function<void()> atFullBar;
};

// Every fatal error of the run: its text in an error box, the window closed,
// setup asked to end, no later step run.
TEST(RunInstallation, EveryFatalErrorEndsSetupWithItsText) {
  struct Row {
    const char* what;
    std::function<void(fakes::FakePlatform&)> damage;
    bool afterUnpacking;  // the damage is done once the bar is full
    std::string message;
    const char* laterFile;  // must not exist afterwards
  };
  const Row cases[] = {
      {"damaged library pack",
       [](fakes::FakePlatform& m) {
         // Half of the pack stays in place, so the file can still be opened and the failure comes
         // from reading it; the next row covers a pack that cannot be opened.
         std::string bytes = m.files.contents("C:\\Setup\\GD7.eid");
         m.files.writeAll("C:\\Setup\\GD7.eid", bytes.substr(0, bytes.size() / 2));
       },
       false, ". Possibly data file is missed or corrupted.", "C:\\Grid\\readme.txt"},
      {"library pack gone", [](fakes::FakePlatform& m) { m.files.deleteFile("C:\\Setup\\GD7.eid"); }, false,
       "Cannot open file \"C:\\Setup\\GD7.eid\". ", "C:\\Grid\\readme.txt"},
      {"source folder", [](fakes::FakePlatform& m) { m.files.faults.failAlways("createFolder", "C:\\Grid\\Source"); }, false,
       "Unable to create C:\\Grid\\Source folder. Setup aborted.", "C:\\Grid\\Lib"},
      {"library folder", [](fakes::FakePlatform& m) { m.files.faults.failAlways("createFolder", "C:\\Grid\\Lib"); }, false,
       "Unable to create C:\\Grid\\Lib folder. Setup aborted.", "C:\\Grid\\readme.txt"},
      {"environment's library folder",
       [](fakes::FakePlatform& m) { m.files.faults.failAlways("createFolder", "C:\\Grid\\Lib\\Delphi 7"); }, false,
       "Unable to create C:\\Grid\\Lib\\Delphi 7 folder. Setup aborted.", "C:\\Grid\\readme.txt"},
      {"runtime package into the system folder",
       [](fakes::FakePlatform& m) { m.files.faults.failAlways("copyFile", "system32\\GRt70.bpl"); }, true,
       "Cannot copy file GRt70.bpl. Setup aborted.", "C:\\Grid\\readme.txt"},
      {"license.txt", [](fakes::FakePlatform& m) { m.files.faults.failAlways("open", "C:\\Grid\\license.txt"); }, true,
       "Unable to copy license.txt. Setup aborted.", "C:\\Grid\\history.txt"},
      {"a log that cannot be written takes the same path",
       [](fakes::FakePlatform& m) { m.files.faults.failAlways("write", "uninstall.log"); }, false,
       "Stream write error",
       "C:\\Grid\\Source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fakes::FakePlatform machine;
    PrepareFourEnvironments(machine);
    BuildSingleProductFolder(machine);
    Installation setup(machine);
    setup.Prepare("C:\\Grid", {kRowD7});
    ASSERT_TRUE(setup.Accept());
    DamagingView view;
    // The damage comes after Accept in both cases, so accepting sees an intact setup folder and
    // the failure belongs to the run. The hook holds references to the row and the machine, which
    // both outlive the run.
    if (c.afterUnpacking)
      view.atFullBar = [&] { c.damage(machine); };
    else
      c.damage(machine);
    TFormProgress progress(setup.context, view);
    setup.RunWith(progress);
    EXPECT_EQ(progress.InstallStatus, InstallState::Failed);
    EXPECT_TRUE(progress.EndRequested());
    EXPECT_EQ(view.closes, 1);
    // Reading the last element of an empty list is undefined, so the test stops here when no box
    // was shown.
    ASSERT_FALSE(machine.boxes.shown.empty());
    const auto& box = machine.boxes.shown.back();
    EXPECT_EQ(box.kind, BoxKind::Error);
    // The row holds a part of the text, because the full message may have more around it, such as
    // the system's reason.
    EXPECT_NE(box.text.find(c.message), std::string::npos) << box.text;
    // The row's path may name a file or a folder, so both are asked.
    EXPECT_FALSE(machine.files.fileExists(c.laterFile) || machine.files.folderExists(c.laterFile)) << c.laterFile;
  }
}

TEST(RunInstallation, AProductFolderThatCannotBeMadeEndsSetup) {
  fakes::FakePlatform machine;
  PrepareFourEnvironments(machine);
  BuildTwoProductSet(machine);
  Installation setup(machine);
  setup.Prepare("C:\\Suite", {kRowD7});
  ASSERT_TRUE(setup.Accept());
  // Set after Accept, so the failure strikes when the run reaches the second product.
  machine.files.faults.failAlways("createFolder", "C:\\Suite\\Editors");
  // The first product is in place when the second one's folder fails; the
  // set's own documents are not.
  bool first = false, setDocuments = true;
  setup.view.onUndoing = [&] {
    first = machine.files.fileExists("C:\\Suite\\Charts\\license.txt");
    setDocuments = machine.files.fileExists("C:\\Suite\\license.txt");
  };
  setup.Run();
  EXPECT_EQ(setup.progress.InstallStatus, InstallState::Failed);
  EXPECT_EQ(machine.boxes.shown.back().text, "Cannot create directory \"C:\\Suite\\Editors\"");
  EXPECT_TRUE(first);
  EXPECT_FALSE(setDocuments);
  // The undo reaches back over the products of the run: Charts was complete, and its files are
  // taken away too.
  EXPECT_FALSE(machine.files.fileExists("C:\\Suite\\Charts\\license.txt"));
}

}  // namespace
}  // namespace hx::install::testing
