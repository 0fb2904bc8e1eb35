#include "util/string_pool.h"

#include <algorithm>
#include <cstring>

namespace hx::util {

std::string_view StringPool::add(std::string_view text) {
  if (text.empty()) return {};
  if (capacity_ - used_ < text.size()) {
    // A string longer than a chunk gets a chunk of its own size.
    capacity_ = std::max(kChunkSize, text.size());
    chunks_.push_back(std::make_unique<char[]>(capacity_));
    used_ = 0;
  }
  char* at = chunks_.back().get() + used_;
  std::memcpy(at, text.data(), text.size());
  used_ += text.size();
  return {at, text.size()};
}

bool LessNoCase::operator()(std::string_view a, std::string_view b) const {
  const auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; };
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) {
    return upper(static_cast<unsigned char>(x)) < upper(static_cast<unsigned char>(y));
  });
}

}  // namespace hx::util
