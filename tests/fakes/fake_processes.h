// Running programs as a table: what each has loaded and what it holds open
// without sharing; the Restart Manager names them or, as Wine's, nobody.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/processes.h"
#include "util/text.h"

namespace hx::fakes {

class FakeProcesses : public platform::Processes {
 public:
  struct Program {
    platform::ProcessInfo info;
    std::vector<std::string> loaded;  // in its module list, and held
    std::vector<std::string> open;    // held open, in no list
  };

  std::vector<platform::ProcessInfo> running() override {
    std::vector<platform::ProcessInfo> all;
    for (const auto& program : programs) all.push_back(program.info);
    return all;
  }
  bool isHeld(const std::string& file) override {
    ++heldQuestions;
    return std::any_of(programs.begin(), programs.end(), [&](const Program& p) { return holds(p, file); });
  }
  std::vector<platform::ProcessInfo> restartManagerHolders(const std::vector<std::string>& files) override {
    std::vector<platform::ProcessInfo> found;
    if (!restartManagerNames) return found;
    for (const auto& program : programs)
      for (const auto& file : files)
        if (holds(program, file)) {
          found.push_back(program.info);
          break;
        }
    return found;
  }
  std::vector<std::string> loadedFiles(unsigned long processId) override {
    for (const auto& program : programs)
      if (program.info.id == processId) return program.loaded;
    return {};
  }

  // The program ends: it holds nothing any more.
  void end(unsigned long processId) {
    std::erase_if(programs, [&](const Program& p) { return p.info.id == processId; });
  }

  std::vector<Program> programs;
  bool restartManagerNames = true;
  int heldQuestions = 0;

 private:
  static bool holds(const Program& program, const std::string& file) {
    const auto same = [&](const std::string& f) { return text::equalsNoCase(f, file); };
    return std::any_of(program.loaded.begin(), program.loaded.end(), same) ||
           std::any_of(program.open.begin(), program.open.end(), same);
  }
};

}  // namespace hx::fakes
