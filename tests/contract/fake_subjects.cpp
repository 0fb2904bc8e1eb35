#include "fake_file_system.h"
#include "fake_registry.h"
#include "fake_shell.h"
#include "subjects.h"

namespace hx::contract {

FileSystemSubject fakeFileSystemSubject() {
  static fakes::FakeFileSystem fs;
  static int n = 0;
  return {"Fake", []() -> platform::FileSystem& { return fs; },
          [] {
            // Counted up first, so the folders are case1, case2 and so on; the second drive's
            // callback draws on the same counter.
            std::string dir = "C:\\contract\\case" + std::to_string(++n) + "\\";
            fs.createFolderPath(dir);
            return dir;
          },
          [](const std::string& link, const std::string&) {
            fs.addFolderLink(link);
            // The target is ignored; true tells the test that the link exists, so it does not
            // skip.
            return true;
          },
          [](const std::string& link, const std::string&, bool) {
            fs.addFileLink(link);
            return true;
          },
          [] {
            fs.addDrive('D');
            std::string dir = "D:\\contract\\case" + std::to_string(++n) + "\\";
            fs.createFolderPath(dir);
            return dir;
          }};
}

RegistrySubject fakeRegistrySubject() {
  static fakes::FakeRegistry reg;
  static int n = 0;
  return {"Fake", []() -> platform::RegistryBackend& { return reg; },
          [] { return "Software\\HxContract\\Case" + std::to_string(++n); }};
}

// The fake knows one program, and how long it takes from its parameters.
ShellSubject fakeShellSubject() {
  static fakes::FakeShell shell;
  shell.outcome = [](const std::string& file, const std::string& parameters, unsigned timeoutMs) {
    if (file != "C:\\Tools\\sleeper.exe") return platform::RunResult::NotStarted;
    return static_cast<unsigned>(std::stoul(parameters)) <= timeoutMs ? platform::RunResult::Ended
                                                                     : platform::RunResult::TimedOut;
  };
  shell.startable = [](const std::string& program) { return program == "C:\\Tools\\sleeper.exe"; };
  // "milliseconds exit-code", as the real sleeper reads them.
  shell.exitAfter = [](const std::string&, const std::string& parameters,
                       unsigned waitedMs) -> std::optional<std::uint32_t> {
    const auto blank = parameters.find(' ');
    if (std::stoul(parameters.substr(0, blank)) > waitedMs) return std::nullopt;
    return blank == std::string::npos ? 0u : static_cast<std::uint32_t>(std::stoul(parameters.substr(blank + 1)));
  };
  return {"Fake", []() -> platform::Shell& { return shell; }, "C:\\Tools\\sleeper.exe",
          "C:\\Tools\\missing.exe"};
}

}  // namespace hx::contract
