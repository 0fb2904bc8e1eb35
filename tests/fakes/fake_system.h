// A settable system: program path, folders, clock text, window titles, and
// named instance objects shared by every FakeSystem of the process.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "faults.h"
#include "platform/system.h"

namespace hx::fakes {

class FakeSystem : public platform::System {
 public:
  std::string programFile() override { return program; }
  std::string systemFolder() override { return systemDir; }
  // Fault "nativeSystemFolder": the system cannot tell.
  std::optional<std::string> nativeSystemFolder() override;
  // Fault "tempFolder": it cannot be named in the ANSI code page.
  std::string tempFolder() override;
  // Fault "programFilesFolder": the system cannot tell.
  std::string programFilesFolder() override;
  // Fault "commonFilesFolder": the system cannot tell.
  std::string commonFilesFolder() override;
  // Fault "userDataFolder": the system cannot tell.
  std::string userDataFolder() override;
  std::string localDateTimeText() override { return dateTime; }
  std::string localDate() override { return date; }
  void processMessages() override {
    ++messagePumps;
    if (onMessages) onMessages();
  }
  void sleep(unsigned milliseconds) override {
    sleptMs += milliseconds;
    ++sleeps;
    if (whilePaused) whilePaused();
  }
  std::vector<std::string> topLevelWindowTitles() override { return titles; }
  std::unique_ptr<platform::InstanceLock> createInstanceLock(const std::string& name) override;
  // The letters of `oemLetters`, others above 127 have none: a German
  // Windows (ANSI 1252, OEM 850) as far as the tests need it.
  std::optional<std::string> ansiToOem(const std::string& text) override;
  int ansiCodePage() override { return codePage; }

  std::string program = "C:\\Setup\\setup.exe";
  std::string systemDir = "C:\\WINDOWS\\system32\\";
  // A 32-bit program on 64-bit Windows; nullopt: a 32-bit Windows.
  std::optional<std::string> nativeSystemDir = "C:\\WINDOWS\\Sysnative\\";
  std::string tempDir = "C:\\TEMP\\";
  std::string programFilesDir = "C:\\Program Files\\";
  std::string commonFilesDir = "C:\\Program Files\\Common Files\\";
  std::string userDataDir = "C:\\Users\\Dev\\AppData\\Roaming\\";
  std::string dateTime = "12.12.2026 21:23:07";
  std::string date = "20261212";
  std::vector<std::string> titles;
  // ANSI byte -> OEM byte.
  std::map<char, char> oemLetters = {{'\xE4', '\x84'}, {'\xF6', '\x94'}, {'\xFC', '\x81'}, {'\xC4', '\x8E'},
                                     {'\xD6', '\x99'}, {'\xDC', '\x9A'}, {'\xDF', '\xE1'}, {'\xE9', '\x82'}};
  int codePage = 1252;
  bool instanceObjectsFail = false;
  // What the user does while the program lets its messages through (a click).
  std::function<void()> onMessages;
  // What other programs do while this one pauses (a file they let go of).
  std::function<void()> whilePaused;
  Faults faults{{"nativeSystemFolder", "programFilesFolder", "commonFilesFolder", "tempFolder", "userDataFolder"}};
  int messagePumps = 0;
  int sleeps = 0;
  unsigned long sleptMs = 0;
  std::shared_ptr<std::multiset<std::string>> instanceNames = std::make_shared<std::multiset<std::string>>();
};

}  // namespace hx::fakes
