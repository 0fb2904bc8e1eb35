/*
 * Generates bytes by hashing a 32-byte state with a counter that goes up by one per block and is
 * never reset, so equal seeds and equal sequences of fill calls give equal bytes.
 */
#include "pack/random_source.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "pack/ripemd256.h"
#include "pack/secure_wipe.h"

namespace hx::pack {

RandomSource::RandomSource(std::optional<std::uint64_t> seed) {
  if (seed) {
    for (int i = 0; i < 8; ++i) state_[i] = static_cast<std::uint8_t>(*seed >> (8 * i));
    state_[8] = 1;  // keeps seeded and entropy-started states apart
  } else {
    std::random_device device;
    for (std::size_t i = 0; i < state_.size(); i += 4) {
      const auto v = device();
      for (int k = 0; k < 4; ++k) state_[i + k] = static_cast<std::uint8_t>(v >> (8 * k));
    }
  }
}

RandomSource::~RandomSource() { secureWipe(state_.data(), state_.size()); }

// Output block n is RIPEMD-256(state, n); the state itself never leaves.
void RandomSource::fill(std::uint8_t* out, std::size_t n) {
  while (n > 0) {
    THash_RipeMD256 hash;
    hash.Calc(state_.data(), state_.size());
    std::uint8_t count[8];
    for (int i = 0; i < 8; ++i) count[i] = static_cast<std::uint8_t>(counter_ >> (8 * i));
    ++counter_;
    hash.Calc(count, sizeof count);
    hash.Done();
    // The unused rest of a digest is dropped: two fills of 10 bytes take two blocks and do not
    // match one fill of 20.
    const std::size_t take = std::min(n, hash.DigestKey().size());
    std::memcpy(out, hash.DigestKey().data(), take);
    out += take;
    n -= take;
  }
}

}  // namespace hx::pack
