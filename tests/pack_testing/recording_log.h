// A change recorder over a file system that keeps its records as log lines
// ("D\t<folder>", "F\t<file>"), with the shortest missing level first.
#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "pack/change_recorder.h"
#include "util/error.h"
#include "util/text.h"

namespace hx::pack::testing {

class RecordingLog : public pack::ChangeRecorder {
 public:
  explicit RecordingLog(platform::FileSystem& files) : files_(files) {}

  bool CreateFolder(const std::string& dir) override {
    if (files_.folderExists(dir)) return true;
    if (refuseFolders) return false;
    std::vector<std::string> missing;
    for (std::size_t pos = dir.find('\\'); pos != std::string::npos; pos = dir.find('\\', pos + 1))
      if (!files_.folderExists(dir.substr(0, pos + 1))) missing.push_back(dir.substr(0, pos + 1));
    if (dir.back() != '\\') missing.push_back(dir);
    if (!files_.createFolderPath(dir)) return false;
    for (const auto& m : missing) lines.push_back("D\t" + m);
    return true;
  }
  void AddFile(const std::string& fileName) override { lines.push_back("F\t" + fileName); }
  // Told before a file that is there is written anew: its bytes then.
  // With `moveReplaced`, it takes the file away as the run backup does.
  bool Replacing(const std::string& fileName) override {
    if (refuseReplacing) throw hx::Error("cannot keep " + fileName);
    replaced.push_back(fileName + " = " + files_.readAll(fileName));
    return moveReplaced && files_.deleteFile(fileName);
  }

  // With `keepUnchanged`, a file holding the entry's bytes may stay: "U\t<file>".
  bool MayKeepUnchanged(const std::string&) override { return keepUnchanged; }
  void KeptUnchanged(const std::string& fileName) override { lines.push_back("U\t" + fileName); }

  std::vector<std::string> lines;
  std::vector<std::string> replaced;
  bool refuseFolders = false;
  bool refuseReplacing = false;
  bool moveReplaced = false;
  bool keepUnchanged = false;

 private:
  platform::FileSystem& files_;
};

}  // namespace hx::pack::testing
