// What the unpacker needs from whoever records its changes: create folders
// with their missing parents and record them, record created files, and
// learn of a file about to be written over or left as it was.
#pragma once

#include <string>

namespace hx::pack {

class ChangeRecorder {
 public:
  virtual ~ChangeRecorder() = default;
  // Creates the folder and its missing parents, recording each one created;
  // false (nothing recorded) when the folder cannot be created.
  virtual bool CreateFolder(const std::string& dir) = 0;
  virtual void AddFile(const std::string& fileName) = 0;
  // Called before a file that is there is deleted or truncated to be
  // written anew; raising stops before the file is touched. The recorder
  // may take the file out of the way itself (keeping it by another name),
  // and then says so: true when nothing is at the name any more, which
  // spares the unpacker a look for it. Whatever fails afterwards ends the
  // run, which is then taken back.
  virtual bool Replacing(const std::string& /*fileName*/) { return false; }
  // Whether a file that is there and already holds the entry's bytes may
  // stay as it is (then told to KeptUnchanged) rather than be written anew.
  virtual bool MayKeepUnchanged(const std::string& /*fileName*/) { return false; }
  // Such a file stayed: it is as much the installation's as one written,
  // but it was there before, and taking the run back leaves it.
  virtual void KeptUnchanged(const std::string& fileName) { AddFile(fileName); }
};

}  // namespace hx::pack
