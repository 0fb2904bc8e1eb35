// A part of an open file read as a file of its own: a pack carried inside
// another file (the one-file setup's program) is read where it lies.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/file_system.h"

namespace hx::pack {

class FileSlice : public platform::File {
 public:
  // The `length` bytes of `file` from `offset` on, which must lie within it.
  FileSlice(std::unique_ptr<platform::File> file, std::int64_t offset, std::int64_t length);

  std::int64_t size() override { return length_; }
  std::int64_t position() override { return position_; }
  void seek(std::int64_t position) override;
  std::size_t read(void* buffer, std::size_t count) override;
  // A slice is only read.
  void write(const void* data, std::size_t count) override;

 private:
  std::unique_ptr<platform::File> file_;
  std::int64_t offset_;
  std::int64_t length_;
  std::int64_t position_ = 0;
};

}  // namespace hx::pack
