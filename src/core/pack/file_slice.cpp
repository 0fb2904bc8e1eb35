/*
 * Presents one byte range of an owned file as a read-only file, keeping the underlying position at
 * offset_ + position_ so that reads need no seek.
 */
#include "pack/file_slice.h"

#include <algorithm>

#include "platform/error.h"

namespace hx::pack {

FileSlice::FileSlice(std::unique_ptr<platform::File> file, std::int64_t offset, std::int64_t length)
    : file_(std::move(file)), offset_(offset), length_(length) {
  // Subtracting cannot overflow as offset + length could; with size 100 and length 30, offset 70
  // passes and 71 throws.
  if (offset < 0 || length < 0 || offset > file_->size() - length)
    throw platform::PlatformError("Stream read error");
  file_->seek(offset_);
}

void FileSlice::seek(std::int64_t position) {
  // Past the end reads nothing, as a file does.
  position_ = std::clamp<std::int64_t>(position, 0, length_);
  file_->seek(offset_ + position_);
}

std::size_t FileSlice::read(void* buffer, std::size_t count) {
  const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), length_ - position_));
  if (n == 0) return 0;
  const std::size_t got = file_->read(buffer, n);
  // Advances by what arrived, not by n, so a short read keeps both positions in step.
  position_ += static_cast<std::int64_t>(got);
  return got;
}

void FileSlice::write(const void*, std::size_t) { throw platform::PlatformError("Stream write error"); }

}  // namespace hx::pack
