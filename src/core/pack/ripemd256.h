// RIPEMD-256: turns a pack pass phrase into the 32-byte cipher key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hx::pack {

class THash_RipeMD256 {
 public:
  static constexpr std::size_t kDigestSize = 32;
  using Digest = std::array<std::uint8_t, kDigestSize>;

  THash_RipeMD256() { Init(); }
  ~THash_RipeMD256();
  THash_RipeMD256(const THash_RipeMD256&) = delete;
  THash_RipeMD256& operator=(const THash_RipeMD256&) = delete;

  void Init();
  void Calc(const void* data, std::size_t length);
  // Pads, processes the last block and leaves the digest in DigestKey().
  void Done();
  // The digest after Done(); writable, because the cipher enciphers it in place.
  Digest& DigestKey() { return digest_; }

  static Digest of(std::string_view bytes);

 private:
  void transform(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_{};
  std::array<std::uint8_t, 64> buffer_{};
  std::size_t buffered_ = 0;
  std::uint64_t totalBytes_ = 0;
  Digest digest_{};
};

}  // namespace hx::pack
