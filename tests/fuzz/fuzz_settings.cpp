// Fuzzes setup's settings reader: setup.ini and the product files it names,
// read by LoadSettings and checked by CheckSetupFiles on an in-memory setup
// folder. The input is the folder: setup.ini, then for each further file a
// NUL byte, its name, a line feed and its bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "fakes.h"
#include "platform/error.h"
#include "setup/check_setup_files.h"
#include "setup/settings_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hx;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string folder = "C:\\Setup\\";
  fakes::FakeFileSystem files;
  files.addFolder(folder);
  std::size_t start = 0;
  for (int part = 0; start <= input.size(); ++part) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view chunk = input.substr(start, end - start);
    std::string name = "setup.ini";
    std::string_view bytes = chunk;
    if (part > 0) {
      const auto newline = chunk.find('\n');
      name = std::string(chunk.substr(0, newline));
      bytes = newline == std::string_view::npos ? std::string_view() : chunk.substr(newline + 1);
    }
    // A name the fake cannot place (a folder, a drive, "..") is just not there.
    try {
      files.addFile(folder + name, std::string(bytes));
    } catch (const hx::Error&) {
    }
    start = end + 1;
  }

  setup::SetupFiles state;
  setup::LoadSettings(files, folder, state);
  const auto& set = state.SetupSettings.at(0);
  if (state.SetupSettings.size() > 1 + static_cast<std::size_t>(setup::kMaxProductCount)) __builtin_trap();
  if (set.MultipleProducts && state.SetupSettings.size() > 1 &&
      state.SetupSettings.size() != static_cast<std::size_t>(set.ProductCount) + 1)
    __builtin_trap();
  try {
    setup::CheckSetupFiles(files, folder, state);
  } catch (const hx::Error&) {
    return 0;
  }
  // Passed: every product the run will install has its element.
  if (static_cast<std::size_t>(state.FirstProduct) + static_cast<std::size_t>(set.ProductCount) >
      state.SetupSettings.size())
    __builtin_trap();
  return 0;
}
