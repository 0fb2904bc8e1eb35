// Many short strings kept for as long as their pool lives, without a heap
// block of their own each: an installation of 100,000 files remembers every
// path it wrote, and a block per path (with the heap's own header for it)
// cost more than the path's characters. Strings are copied into chunks that
// never move, so the views handed out stay valid until the pool goes.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace hx::util {

class StringPool {
 public:
  StringPool() = default;
  StringPool(StringPool&&) noexcept = default;
  StringPool& operator=(StringPool&&) noexcept = default;

  // A copy of `text` that lives as long as the pool.
  std::string_view add(std::string_view text);
  void clear() {
    chunks_.clear();
    used_ = capacity_ = 0;
  }

 private:
  static constexpr std::size_t kChunkSize = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> chunks_;
  std::size_t used_ = 0;      // of the last chunk
  std::size_t capacity_ = 0;  // of the last chunk
};

// Orders names as Windows matches them: without the letter case of ASCII.
struct LessNoCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace hx::util
