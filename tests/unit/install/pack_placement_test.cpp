// Library files per catalogue row, copies by mask, the product's documents.
#include "install/pack_placement.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "fakes.h"
#include "install/install_context.h"
#include "platform/error.h"
#include "util/fatal_error.h"
#include "setup/ide_catalogue.h"
#include "uninstlog/uMakeUninstallLog.h"
#include "uninstlog/uUninstallConst.h"

namespace hx::install::testing {
namespace {

// A machine of its own for each case of a table: the catalogue filled, the
// destination C:\P with its log open, the system folder.
struct RowMachine {
  // `createdFolder`: setup made C:\P (the log records it).
  RowMachine(const std::string& dest, bool createdFolder) {
    // One settings entry is made and its catalogue filled before the context takes its copy below.
    // A test therefore changes a row through context.Settings, while state.SetupSettings[0] keeps
    // the rows as the catalogue gives them.
    state.SetupSettings.resize(1);
    setup::FillCatalogue(state.SetupSettings[0].TargetIDEs);
    state.DestDir = dest;
    fake.files.addFolder("C:\\WINDOWS\\system32");
    fake.files.addFolder("C:\\P");
    state.UninstallLog =
        std::make_unique<uninstlog::THXMakeUninstallLog>(fake.platform, "C:\\P", "Product", "1.0", createdFolder);
    context.Settings = state.SetupSettings[0];
    context.Settings.LibFolder = "Lib";
  }
  // The order matters twice: the context is initialised from the two members above it, and on
  // destruction the state with its log writer goes before the platform it writes to. The tests
  // also unpack the three by position with a structured binding.
  fakes::FakePlatform fake;
  run::RunState state;
  InstallContext context{fake.platform, state, {}, "C:\\Setup\\", {}, {}, {}};
};

// Gives each test one ready machine with C:\P already there before setup, and short names for its
// parts. Tests that run through a table build a RowMachine per case instead, so that no file,
// count or log line carries over.
class Placement : public ::testing::Test {
 protected:
  // Destroys the log writer before reading the file. Nothing can be recorded afterwards, so a test
  // calls this once its copying is done.
  std::string logText() {
    state.UninstallLog.reset();
    return machine.files.contents("C:\\P\\uninstall.log");
  }

  // Declared before the references below, which are bound to its members.
  RowMachine own{"C:\\P", false};
  fakes::FakePlatform& machine = own.fake;
  run::RunState& state = own.state;
  InstallContext& context = own.context;
};

TEST_F(Placement, LibraryFilesOfEveryRow) {
  // Rows with a C++ personality: C++ Builder 4 to 6, Delphi 2006 to RAD Studio 10.3.
  const std::set<int> cpp = {0, 1, 2, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
  for (int row = 0; row < setup::kIDECount; ++row) {
    for (const bool withRoot : {true, false}) {
      SCOPED_TRACE("row " + std::to_string(row) + (withRoot ? " with RootDir" : " without RootDir"));
      // Hides the fixture's `machine`. The destination ends in a backslash here, and LibDir must
      // still put a single one before Lib.
      RowMachine machine("C:\\P\\", true);
      auto& [m, s, c] = machine;
      c.Settings.CopyHppFiles = true;
      c.Settings.TargetIDEs[row].RunTimePackageFileName = "Rt.bpl";
      const std::string lib = "C:\\P\\Lib\\" + s.SetupSettings[0].TargetIDEs[row].IDEName + "\\";
      EXPECT_EQ(LibDir(c, row) + "\\", lib);
      // Each file holds its own name, so a content check also tells which file arrived. A.pas is
      // there to show that sources stay in the library folder.
      for (const char* name : {"Rt.bpl", "A.dcu", "B.dcu", "A.dfm", "A.hpp", "A.lib", "A.pas"})
        m.files.addFile(lib + name, name);
      if (withRoot) {
        s.IDEs[row].RootDir = "C:\\IDE";
        m.files.addFolder("C:\\IDE\\Lib");
        m.files.addFolder("C:\\IDE\\Include");
      }
      CopyLibraryFiles(c, row);
      // Expected for each row, with or without a RootDir: the runtime package goes to the system
      // folder, not into the environment.
      EXPECT_EQ(m.files.contents("C:\\WINDOWS\\system32\\Rt.bpl"), "Rt.bpl");
      const bool units = withRoot && row >= 10;
      const bool headers = withRoot && cpp.count(row);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Lib\\A.dcu"), units);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Lib\\B.dcu"), units);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Lib\\A.dfm"), units);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Include\\A.hpp"), headers);
      EXPECT_EQ(m.files.fileExists("C:\\IDE\\Lib\\A.lib"), headers);
      EXPECT_FALSE(m.files.fileExists("C:\\IDE\\Lib\\A.pas"));
      // Judged from the product string alone, so the answer must be the same in both RootDir
      // passes.
      EXPECT_EQ(HasCppPersonality(s.SetupSettings[0].TargetIDEs[row].BorlandProductStr), cpp.count(row) == 1);
    }
  }
}

// Row 20 has a C++ personality and would get its headers in the table above, where CopyHppFiles is
// set. Here the flag is left alone, so the unit is copied and the header is not.
TEST_F(Placement, WithoutHeaderCopiesRequestedOnlyUnitsGoIntoTheEnvironment) {
  state.IDEs[20].RootDir = "C:\\IDE";
  machine.files.addFolder("C:\\IDE\\Lib");
  machine.files.addFolder("C:\\IDE\\Include");
  const std::string lib = LibDir(context, 20) + "\\";
  machine.files.addFile(lib + "A.dcu");
  machine.files.addFile(lib + "A.hpp");
  CopyLibraryFiles(context, 20);
  EXPECT_TRUE(machine.files.fileExists("C:\\IDE\\Lib\\A.dcu"));
  EXPECT_FALSE(machine.files.fileExists("C:\\IDE\\Include\\A.hpp"));
  // The unit was written during the call, so nothing may be waiting for a restart.
  EXPECT_TRUE(machine.files.scheduledAtReboot().empty());
}

// The setting names a package that the library folder does not hold. The call must return
// normally, since an exception would fail the test.
TEST_F(Placement, AMissingRuntimePackageIsNotCopied) {
  context.Settings.TargetIDEs[6].RunTimePackageFileName = "Missing.bpl";
  CopyLibraryFiles(context, 6);
  EXPECT_FALSE(machine.files.fileExists("C:\\WINDOWS\\system32\\Missing.bpl"));
}

// A package of the same name that was there is another installation's: it
// keeps a count of its own, so that the uninstaller leaves the file.
TEST_F(Placement, AnOverwrittenRuntimePackageIsCountedForItsEarlierOwner) {
  machine.files.addFile("C:\\WINDOWS\\system32\\Rt.bpl", "older");
  context.Settings.TargetIDEs[6].RunTimePackageFileName = "Rt.bpl";
  machine.files.addFile(LibDir(context, 6) + "\\Rt.bpl", "new");
  CopyLibraryFiles(context, 6);
  EXPECT_EQ(machine.files.contents("C:\\WINDOWS\\system32\\Rt.bpl"), "new");
  // No count existed before, only the file: 1 for its earlier owner and 1 for this installation
  // make 2. A package that was not there before starts at 1, as the 64-bit cases below show.
  EXPECT_EQ(machine.registry.readDword(platform::RootKey::LocalMachine,
                                       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                                       "C:\\WINDOWS\\system32\\Rt.bpl"),
            2u);
  EXPECT_NE(logText().find("S\tC:\\WINDOWS\\system32\\Rt.bpl\r\n"), std::string::npos);
}

// The 64-bit runtime package: from the library folder's x64 folder into the
// 64-bit system folder, which a 32-bit program reaches through Sysnative.
TEST_F(Placement, The64BitRuntimePackageGoesIntoThe64BitSystemFolder) {
  struct Case {
    const char* what;
    const char* setting;                     // RunTimePackageFileName64
    bool inPack;                             // the library pack brought it
    std::optional<std::string> nativeFolder;  // nullopt: a 32-bit Windows
    const char* fault;                       // a failing call, or ""
    bool copied;
    const char* error;  // the fatal error, or ""
  };
  // The first case is the one that copies, and each later one changes a single thing in it. A
  // missing package, setting or 64-bit folder is passed over in silence. Once there is something
  // to copy and somewhere to put it, a failure is fatal, with the same message whichever call
  // failed.
  const Case cases[] = {
      {"64-bit Windows", "Rt64.bpl", true, "C:\\WINDOWS\\Sysnative\\", "", true, ""},
      {"32-bit Windows: skipped", "Rt64.bpl", true, std::nullopt, "", false, ""},
      {"not in the pack: nothing", "Rt64.bpl", false, "C:\\WINDOWS\\Sysnative\\", "", false, ""},
      {"no setting: nothing", "", true, "C:\\WINDOWS\\Sysnative\\", "", false, ""},
      {"the copy fails", "Rt64.bpl", true, "C:\\WINDOWS\\Sysnative\\", "copyFile", false,
       "Cannot copy file Rt64.bpl. Setup aborted."},
      {"the system cannot tell its folder", "Rt64.bpl", true, "C:\\WINDOWS\\Sysnative\\", "nativeSystemFolder",
       false, "Cannot copy file Rt64.bpl. Setup aborted."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RowMachine machine("C:\\P", false);
    auto& [m, s, ctx] = machine;
    // Present even in the 32-bit case, so a file missing from it means the copy was skipped, not
    // that the folder was lacking.
    m.files.addFolder("C:\\WINDOWS\\Sysnative");
    m.system.nativeSystemDir = c.nativeFolder;
    ctx.Settings.TargetIDEs[27].RunTimePackageFileName = "Rt.bpl";
    ctx.Settings.TargetIDEs[27].RunTimePackageFileName64 = c.setting;
    const std::string lib = "C:\\P\\Lib\\RAD Studio 13 Florence for Win32 and Win64\\";
    m.files.addFile(lib + "Rt.bpl", "32-bit");
    if (c.inPack) m.files.addFile(lib + "x64\\Rt64.bpl", "64-bit");
    // The folder query belongs to the system fake, the copy to the file fake. The copy fault is
    // limited to Sysnative paths, so the 32-bit package can still be copied.
    if (std::string(c.fault) == "nativeSystemFolder")
      m.system.faults.failAlways(c.fault);
    else if (*c.fault)
      m.files.faults.failAlways(c.fault, "Sysnative");
    std::string error;
    try {
      CopyLibraryFiles(ctx, 27);
    } catch (const FatalError& e) {
      error = e.message();
    }
    EXPECT_EQ(error, c.error);
    // Holds in the fatal cases too: the 32-bit package must already be in place when the 64-bit
    // one stops setup.
    EXPECT_EQ(m.files.contents("C:\\WINDOWS\\system32\\Rt.bpl"), "32-bit");
    EXPECT_EQ(m.files.fileExists("C:\\WINDOWS\\Sysnative\\Rt64.bpl"), c.copied);
    if (c.copied) {
      EXPECT_EQ(m.files.contents("C:\\WINDOWS\\Sysnative\\Rt64.bpl"), "64-bit");
    }
    // The 64-bit file must not land in the folder a 32-bit program sees as system32.
    EXPECT_FALSE(m.files.fileExists("C:\\WINDOWS\\system32\\Rt64.bpl"));
    s.UninstallLog.reset();
    const std::string log = m.files.contents("C:\\P\\uninstall.log");
    // Written through the alias, counted under the folder's own name in the
    // 64-bit view.
    EXPECT_EQ(log.find("S\tC:\\WINDOWS\\Sysnative\\Rt64.bpl\tC:\\WINDOWS\\system32\\Rt64.bpl\t64\r\n") !=
                  std::string::npos,
              c.copied)
        << log;
    // Without a copy there must be no value at all, not a count of zero.
    EXPECT_EQ(m.registry.view64().readDword(platform::RootKey::LocalMachine, uninstlog::kSharedDllsKey,
                                            "C:\\WINDOWS\\system32\\Rt64.bpl"),
              c.copied ? std::optional<std::uint32_t>(1) : std::nullopt);
    // Sysnative exists only for 32-bit programs, so a count under that name would mean nothing to
    // a 64-bit one.
    EXPECT_FALSE(m.registry.valueExists(platform::RootKey::LocalMachine, uninstlog::kSharedDllsKey,
                                        "C:\\WINDOWS\\Sysnative\\Rt64.bpl"));
  }
}

TEST_F(Placement, CopiesByMaskPassOverFailuresAndNeverCreateTheTarget) {
  machine.files.addFile("C:\\Src\\a.dcu", "a");
  machine.files.addFile("C:\\Src\\b.dcu", "b");
  machine.files.addFile("C:\\Src\\c.txt", "c");
  // A folder whose name fits the mask; the call has to get past it.
  machine.files.addFolder("C:\\Src\\d.dcu");
  machine.files.addFolder("C:\\Dst");
  // a.dcu fails, yet b.dcu must still be copied.
  machine.files.faults.failAlways("copyFile", "C:\\Dst\\a.dcu");
  CopyFilesByMask(context, "C:\\Src\\*.dcu", "C:\\Dst\\");
  EXPECT_FALSE(machine.files.fileExists("C:\\Dst\\a.dcu"));
  EXPECT_EQ(machine.files.contents("C:\\Dst\\b.dcu"), "b");
  EXPECT_FALSE(machine.files.fileExists("C:\\Dst\\c.txt"));
  CopyFilesByMask(context, "C:\\Src\\*.dcu", "C:\\Nowhere\\");
  EXPECT_FALSE(machine.files.folderExists("C:\\Nowhere"));
  const std::string log = logText();
  // Searched for by bare name, so it rules out a line for the failed copy and for one into
  // C:\Nowhere alike.
  EXPECT_EQ(log.find("a.dcu"), std::string::npos);
  EXPECT_NE(log.find("F\tC:\\Dst\\b.dcu\r\n"), std::string::npos);
}

TEST_F(Placement, DocumentsAndWhatIsMissingBesideSetup) {
  machine.files.addFile("C:\\Setup\\readme.txt", "readme");
  machine.files.addFile("C:\\Setup\\A.url", "a");
  machine.files.addFile("C:\\Setup\\B.url", "b");
  // The licence is written from these lines, not copied from a file. Each line gets a line end,
  // the empty and the last one included.
  context.choices.agreementLines = {"First", "", "Last"};
  CopyProductDocuments(context, true, true, true);
  EXPECT_EQ(machine.files.contents("C:\\P\\readme.txt"), "readme");
  EXPECT_EQ(machine.files.contents("C:\\P\\license.txt"), "First\r\n\r\nLast\r\n");
  EXPECT_FALSE(machine.files.fileExists("C:\\P\\history.txt"));
  EXPECT_FALSE(machine.files.fileExists("C:\\P\\uninstall.exe"));
  // Compared whole, so order counts too: readme, licence, then the .url files, which no flag asks
  // for. The absent history.txt and uninstall.exe leave no line, and neither does C:\P, which
  // setup did not make.
  EXPECT_EQ(logText(),
            "!\tProduct\t1.0\t12.12.2026 21:23:07\r\n"
            "F\tC:\\P\\readme.txt\r\nF\tC:\\P\\license.txt\r\nF\tC:\\P\\A.url\r\nF\tC:\\P\\B.url\r\n");
}

TEST_F(Placement, WithoutALogWriterTheDocumentsAreFatal) {
  machine.files.addFile("C:\\Setup\\readme.txt", "readme");
  machine.files.addFile("C:\\Setup\\history.txt", "history");
  state.UninstallLog.reset();
  // Returns the text of the error thrown, or an empty string if the call came back normally.
  const auto message = [&](bool readme, bool license, bool history) -> std::string {
    try {
      CopyProductDocuments(context, readme, license, history);
    } catch (const hx::Error& e) {
      return e.what();
    }
    return "";
  };
  // One document per call, so that the first error cannot hide the others. Both source files are
  // beside setup, which leaves the absent log writer as the cause.
  EXPECT_EQ(message(true, false, false), "Readme.txt not found. Setup aborted.");
  EXPECT_EQ(message(false, true, false), "Unable to copy license.txt. Setup aborted.");
  EXPECT_EQ(message(false, false, true), "History.txt not found. Setup aborted.");
}

}  // namespace
}  // namespace hx::install::testing
