// What setup asks of the running programs: which there are, and which of
// them hold files it is about to replace.
#pragma once

#include <string>
#include <vector>

namespace hx::platform {

struct ProcessInfo {
  unsigned long id = 0;
  std::string executable;  // the program file's name, such as bds.exe
  std::string path;        // the program file's full path; empty where the system does not tell
  std::string name;        // the name the program gives itself (the Restart Manager's); empty where none is known
  bool operator==(const ProcessInfo&) const = default;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // Every running process but this one.
  virtual std::vector<ProcessInfo> running() = 0;
  // Another program has the existing file open (or loaded) in a way that
  // refuses a writer: setup could not write it now. Nothing about the file
  // changes by asking.
  virtual bool isHeld(const std::string& file) = 0;
  // The programs the system's Restart Manager names as holding any of
  // `files`; empty where it names none, or where the system has none.
  virtual std::vector<ProcessInfo> restartManagerHolders(const std::vector<std::string>& files) = 0;
  // The full paths of the files the process has loaded (its program file
  // and libraries); empty where the system does not tell.
  virtual std::vector<std::string> loadedFiles(unsigned long processId) = 0;
};

}  // namespace hx::platform
