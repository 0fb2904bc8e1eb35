// The random bytes of a pack (archive key, salt, unread header bytes): from
// the system's entropy, or from a seed when a build must be reproducible.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace hx::pack {

class RandomSource {
 public:
  // Without a seed, 32 bytes of std::random_device start the generator.
  explicit RandomSource(std::optional<std::uint64_t> seed);
  ~RandomSource();
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;

  void fill(std::uint8_t* out, std::size_t n);

 private:
  std::array<std::uint8_t, 32> state_{};
  std::uint64_t counter_ = 0;
};

}  // namespace hx::pack
