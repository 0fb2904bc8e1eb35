// Names of files for the system as it starts, when it carries out the
// renames and deletes that programs scheduled for the next restart.
#pragma once

#include <string>

namespace hx::win32 {

// `path` as this program names it, turned into the name of the same file
// without file system redirection, which applies to a running 32-bit
// program and not to the system as it starts: on 64-bit Windows, what a
// 32-bit program names below System32 is in SysWOW64, and what it reaches
// through Sysnative is in System32. Any other path, and every path of a
// 64-bit program or on a 32-bit Windows, is its own name.
std::string pathAtBoot(const std::string& path);

// Turns file system redirection off for the calling thread while it lives,
// so that a name from pathAtBoot reaches the file it names; nothing where
// there is no redirection.
class NativeFileNames {
 public:
  NativeFileNames();
  ~NativeFileNames();
  NativeFileNames(const NativeFileNames&) = delete;
  NativeFileNames& operator=(const NativeFileNames&) = delete;

 private:
  void* previous_ = nullptr;
  bool off_ = false;
};

}  // namespace hx::win32
