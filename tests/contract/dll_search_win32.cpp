// The DLL search of our programs: hx_planted.dll lies beside this test and
// in its current folder, as a stranger's DLL would lie beside setup.exe in
// a downloads folder.
#include <gtest/gtest.h>

#include "run_program.h"
#include "windows_api.h"

namespace hx::contract {
namespace {

constexpr const char* kPlanted = "hx_planted.dll";

HMODULE loadByBareName(const char* name) { return LoadLibraryA(name); }

// Everything below runs after RunProgram has restricted the search, which
// stays in force for the rest of the process; this first test shows that
// the planted DLL is where a bare-name search would otherwise find it.
TEST(DllSearch, APlantedDllBesideTheProgramIsFoundWhereWindowsWouldLook) {
  const HMODULE planted = LoadLibraryExA(kPlanted, nullptr, LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
  ASSERT_NE(planted, nullptr) << "the test's planted DLL is missing beside the test";
  EXPECT_NE(GetProcAddress(planted, "hx_planted"), nullptr);
  FreeLibrary(planted);
}

TEST(DllSearch, RunProgramRestrictsTheSearchBeforeTheProgramCreatesItsFirstWindow) {
  struct Seen {
    bool plantedLoaded = true;
    bool systemDllLoaded = false;
    bool windowCreated = false;
  } seen;
  const int result = win32::RunProgram([&] {
    // What the program's first statement finds: a bare name no longer
    // reaches the program's folder or the current folder ...
    const HMODULE planted = loadByBareName(kPlanted);
    seen.plantedLoaded = planted != nullptr;
    if (planted) FreeLibrary(planted);
    // ... while Windows' own DLLs still load by name.
    const HMODULE version = loadByBareName("version.dll");
    seen.systemDllLoaded = version != nullptr;
    if (version) FreeLibrary(version);
    const HWND window = CreateWindowExA(0, "STATIC", "first window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                        GetModuleHandleA(nullptr), nullptr);
    seen.windowCreated = window != nullptr;
    if (window) DestroyWindow(window);
    return 7;
  });
  EXPECT_EQ(result, 7);
  EXPECT_FALSE(seen.plantedLoaded);
  EXPECT_TRUE(seen.systemDllLoaded);
  EXPECT_TRUE(seen.windowCreated);
  // And it stays so for the rest of the program.
  EXPECT_EQ(loadByBareName(kPlanted), nullptr);
}

}  // namespace
}  // namespace hx::contract
