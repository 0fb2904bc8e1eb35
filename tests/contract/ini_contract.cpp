// Our settings-file reader must answer as the private-profile functions do.
#include <gtest/gtest.h>

#include <functional>

#include "ini_cases.h"
#include "setup/ini_file.h"

#ifdef _WIN32
#include "windows_api.h"
#endif

namespace hx::contract {
namespace {

using ReadKey = std::function<std::string(const IniCase&)>;

// Pairs a name with a callable that answers one case, so the table test runs the same cases
// through each reader and names the one that failed. The project's parser takes the bytes from
// memory, while the Windows call needs them in a real file first. Both get the same default
// string, which keeps an absent key apart from an empty value.
struct IniReader {
  const char* name;
  ReadKey read;
};

std::string readWithOurs(const IniCase& c) {
  return setup::IniFile::parse(c.file).ReadString(c.section, c.key, kIniDefault);
}

#ifdef _WIN32
std::string tempFile() {
  char folder[MAX_PATH + 1] = {};
  GetTempPathA(sizeof folder, folder);
  return std::string(folder) + "hx-ini-contract-" + std::to_string(GetCurrentProcessId()) + ".ini";
}

std::string readWithWindows(const IniCase& c) {
  const std::string path = tempFile();
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<cannot write the case file>";
  DWORD written = 0;
  WriteFile(h, c.file.data(), static_cast<DWORD>(c.file.size()), &written, nullptr);
  // The handle was opened with share mode 0, so it has to be closed before the profile call can
  // open the file by name.
  CloseHandle(h);
  std::string buffer(2048, '\0');
  const DWORD n = GetPrivateProfileStringA(c.section, c.key, kIniDefault, buffer.data(),
                                           static_cast<DWORD>(buffer.size()), path.c_str());
  DeleteFileA(path.c_str());
  // The call returns the number of characters copied, without the terminating null, so this cuts
  // off the unused padding.
  buffer.resize(n);
  return buffer;
}
#endif

std::vector<IniReader> readers() {
  std::vector<IniReader> all = {{"ours", readWithOurs}};
#ifdef _WIN32
  all.push_back({"GetPrivateProfileStringA", readWithWindows});
#endif
  return all;
}

TEST(IniContract, EveryReaderAnswersEveryCaseAlike) {
  for (const auto& reader : readers())
    for (const auto& c : iniCases()) EXPECT_EQ(reader.read(c), c.expected) << reader.name << ": " << c.what;
}

#ifdef _WIN32
TEST(IniContract, AFileThatCannotBeReadGivesTheDefault) {
  char folder[MAX_PATH + 1] = {};
  GetTempPathA(sizeof folder, folder);
  // The second path is the temp folder itself: a name that exists but cannot be read as a file.
  for (const std::string& path : {std::string(folder) + "hx-no-such-file.ini", std::string(folder)}) {
    std::string buffer(2048, '\0');
    const DWORD n = GetPrivateProfileStringA("Main", "X", kIniDefault, buffer.data(), 2048, path.c_str());
    EXPECT_EQ(buffer.substr(0, n), kIniDefault) << path;
  }
}
#endif

}  // namespace
}  // namespace hx::contract
