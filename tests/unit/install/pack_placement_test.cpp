// Library files per catalogue row, copies by mask, the product's documents.
#include "install/pack_placement.h"

#include <gtest/gtest.h>

#include <set>

#include "fakes.h"
#include "install/install_context.h"
#include "platform/error.h"
#include "setup/ide_catalogue.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::install::testing {
namespace {

class Placement : public ::testing::Test {
 protected:
  Placement() : context{machine.platform, state, {}, "C:\\Setup\\", {}, {}, {}} {
    state.SetupSettings.resize(1);
    setup::FillCatalogue(state.SetupSettings[0].TargetIDEs);
    state.DestDir = "C:\\P";
    machine.files.addFolder("C:\\P");
    machine.files.addFolder("C:\\WINDOWS\\system32");
    state.UninstallLog =
        std::make_unique<uninstlog::THXMakeUninstallLog>(machine.platform, "C:\\P", "Product", "1.0", false);
    context.Settings = state.SetupSettings[0];
    context.Settings.LibFolder = "Lib";
  }
  std::string logText() {
    state.UninstallLog.reset();
    return machine.files.contents("C:\\P\\uninstall.log");
  }

  fakes::FakePlatform machine;
  setup::SetupState state;
  InstallContext context;
};

TEST_F(Placement, LibraryFilesOfEveryRow) {
  // Rows with a C++ personality: C++ Builder 4 to 6, Delphi 2006 to RAD Studio 10.3.
  const std::set<int> cpp = {0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
  for (int row = 0; row < setup::kIDECount; ++row) {
    for (const bool withRoot : {true, false}) {
      SCOPED_TRACE("row " + std::to_string(row) + (withRoot ? " with RootDir" : " without RootDir"));
      fakes::FakePlatform m;
      setup::SetupState s;
      s.SetupSettings.resize(1);
      setup::FillCatalogue(s.SetupSettings[0].TargetIDEs);
      s.DestDir = "C:\\P\\";
      m.files.addFolder("C:\\WINDOWS\\system32");
      m.files.addFolder("C:\\P");
      s.UninstallLog = std::make_unique<uninstlog::THXMakeUninstallLog>(m.platform, "C:\\P", "Product", "1.0", true);
      InstallContext c{m.platform, s, {}, "C:\\Setup\\", {}, {}, {}};
      c.Settings = s.SetupSettings[0];
      c.Settings.LibFolder = "Lib";
      c.Settings.CopyHppFiles = true;
      c.Settings.TargetIDEs[row].RunTimePackageFileName = "Rt.bpl";
      const std::string lib = "C:\\P\\Lib\\" + s.SetupSettings[0].TargetIDEs[row].IDEName + "\\";
      EXPECT_EQ(LibDir(c, row) + "\\", lib);
      for (const char* name : {"Rt.bpl", "A.dcu", "B.dcu", "A.dfm", "A.hpp", "A.lib", "A.pas"})
        m.files.addFile(lib + name, name);
      if (withRoot) {
        s.SetupSettings[0].TargetIDEs[row].RootDir = "C:\\IDE";
        m.files.addFolder("C:\\IDE\\Lib");
        m.files.addFolder("C:\\IDE\\Include");
      }
      CopyLibraryFiles(c, row);
      EXPECT_EQ(m.files.contents("C:\\WINDOWS\\system32\\Rt.bpl"), "Rt.bpl");
      const bool units = withRoot && row >= 10;
      const bool headers = withRoot && cpp.count(row);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Lib\\A.dcu"), units);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Lib\\B.dcu"), units);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Lib\\A.dfm"), units);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Include\\A.hpp"), headers);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Lib\\A.lib"), headers);
      EXPECT_FALSE(m.files.fileExists("C:\\IDE\\Lib\\A.pas"));
      EXPECT_EQ(HasCppPersonality(s.SetupSettings[0].TargetIDEs[row].BorlandProductStr), cpp.count(row) == 1);
    }
  }
}

TEST_F(Placement, WithoutHeaderCopiesRequestedOnlyUnitsGoIntoTheEnvironment) {
  state.SetupSettings[0].TargetIDEs[20].RootDir = "C:\\IDE";
  machine.files.addFolder("C:\\IDE\\Lib");
  machine.files.addFolder("C:\\IDE\\Include");
  const std::string lib = LibDir(context, 20) + "\\";
  machine.files.addFile(lib + "A.dcu");
  machine.files.addFile(lib + "A.hpp");
  CopyLibraryFiles(context, 20);
  EXPECT_TRUE(machine.files.fileExists("C:\\IDE\\Lib\\A.dcu"));
  EXPECT_FALSE(machine.files.fileExists("C:\\IDE\\Include\\A.hpp"));
  EXPECT_TRUE(machine.files.scheduledAtReboot().empty());
}

TEST_F(Placement, AMissingRuntimePackageIsNotCopied) {
  context.Settings.TargetIDEs[6].RunTimePackageFileName = "Missing.bpl";
  CopyLibraryFiles(context, 6);
  EXPECT_FALSE(machine.files.fileExists("C:\\WINDOWS\\system32\\Missing.bpl"));
}

TEST_F(Placement, AnOverwrittenFileIsRecordedAsCreated) {
  machine.files.addFile("C:\\WINDOWS\\system32\\Rt.bpl", "older");
  context.Settings.TargetIDEs[6].RunTimePackageFileName = "Rt.bpl";
  machine.files.addFile(LibDir(context, 6) + "\\Rt.bpl", "new");
  CopyLibraryFiles(context, 6);
  EXPECT_EQ(machine.files.contents("C:\\WINDOWS\\system32\\Rt.bpl"), "new");
  EXPECT_NE(logText().find("F\tC:\\WINDOWS\\system32\\Rt.bpl\r\n"), std::string::npos);
}

TEST_F(Placement, CopiesByMaskPassOverFailuresAndNeverCreateTheTarget) {
  machine.files.addFile("C:\\Src\\a.dcu", "a");
  machine.files.addFile("C:\\Src\\b.dcu", "b");
  machine.files.addFile("C:\\Src\\c.txt", "c");
  machine.files.addFolder("C:\\Src\\d.dcu");
  machine.files.addFolder("C:\\Dst");
  machine.files.faults.failAlways("copyFile", "C:\\Dst\\a.dcu");
  CopyFilesByMask(context, "C:\\Src\\*.dcu", "C:\\Dst\\");
  EXPECT_FALSE(machine.files.fileExists("C:\\Dst\\a.dcu"));
  EXPECT_EQ(machine.files.contents("C:\\Dst\\b.dcu"), "b");
  EXPECT_FALSE(machine.files.fileExists("C:\\Dst\\c.txt"));
  CopyFilesByMask(context, "C:\\Src\\*.dcu", "C:\\Nowhere\\");
  EXPECT_FALSE(machine.files.folderExists("C:\\Nowhere"));
  const std::string log = logText();
  EXPECT_EQ(log.find("a.dcu"), std::string::npos);
  EXPECT_NE(log.find("F\tC:\\Dst\\b.dcu\r\n"), std::string::npos);
}

TEST_F(Placement, DocumentsAndWhatIsMissingBesideSetup) {
  machine.files.addFile("C:\\Setup\\readme.txt", "readme");
  machine.files.addFile("C:\\Setup\\A.url", "a");
  machine.files.addFile("C:\\Setup\\B.url", "b");
  context.choices.agreementLines = {"First", "", "Last"};
  CopyProductDocuments(context, true, true, true);
  EXPECT_EQ(machine.files.contents("C:\\P\\readme.txt"), "readme");
  EXPECT_EQ(machine.files.contents("C:\\P\\license.txt"), "First\r\n\r\nLast\r\n");
  EXPECT_FALSE(machine.files.fileExists("C:\\P\\history.txt"));
  EXPECT_FALSE(machine.files.fileExists("C:\\P\\uninstall.exe"));
  EXPECT_EQ(logText(),
            ";\tProduct\t1.0\t12.12.2026 21:23:07\r\n"
            "F\tC:\\P\\readme.txt\r\nF\tC:\\P\\license.txt\r\nF\tC:\\P\\A.url\r\nF\tC:\\P\\B.url\r\n");
}

TEST_F(Placement, WithoutALogWriterTheDocumentsAreFatal) {
  machine.files.addFile("C:\\Setup\\readme.txt", "readme");
  machine.files.addFile("C:\\Setup\\history.txt", "history");
  state.UninstallLog.reset();
  const auto message = [&](bool readme, bool license, bool history) -> std::string {
    try {
      CopyProductDocuments(context, readme, license, history);
    } catch (const hx::Error& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(message(true, false, false), "Readme.txt not found. Setup aborted.");
  EXPECT_EQ(message(false, true, false), "Unable to copy license.txt. Setup aborted.");
  EXPECT_EQ(message(false, false, true), "History.txt not found. Setup aborted.");
}

}  // namespace
}  // namespace hx::install::testing
