// The pack cipher: AES rounds under a key derived from a pass phrase by
// RIPEMD-256, with the pack's own 256-bit key expansion and chaining mode.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "pack/ripemd256.h"

namespace hx::pack {

class TCipher_Rijndael {
 public:
  static constexpr const char* kClassName = "TCipher_Rijndael";
  static constexpr int kBlockSize = 16;
  static constexpr int kKeySize = 32;
  static constexpr int kKeyScheduleSize = 480;
  using Block = std::array<std::uint8_t, kBlockSize>;

  // An empty pass phrase leaves the object uninitialised.
  explicit TCipher_Rijndael(std::string_view passPhrase = {});
  ~TCipher_Rijndael();
  TCipher_Rijndael(const TCipher_Rijndael&) = delete;
  TCipher_Rijndael& operator=(const TCipher_Rijndael&) = delete;

  void InitKey(std::string_view passPhrase);
  // `iv` is 16 bytes, or null for the vector E(key, sixteen 0xFF bytes).
  void Init(const void* key, int keyLength, const void* iv);
  // Source and Dest may be the same place; the chain continues across calls.
  void DecipherBuffer(const void* source, void* dest, std::size_t length);
  void EncipherBuffer(const void* source, void* dest, std::size_t length);
  // Starts the chain again from the initial vector: the state of a fresh
  // cipher with the same key, without deriving the key again.
  void ResetChain();

  bool initialized() const { return (flags_ & kInitialized) != 0; }
  int rounds() const { return rounds_; }
  const Block& initVector() const { return iv_; }
  const Block& feedback() const { return feedback_; }

 private:
  static constexpr std::uint32_t kKeyFromPassPhrase = 1u << 0;
  static constexpr std::uint32_t kInitialized = 1u << 1;

  void wipe();
  void checkInitialized() const;
  void expandKey(const std::uint8_t* key, int keyLength);
  void encipherBlock(std::uint32_t s[4]) const;
  void decipherBlock(std::uint32_t s[4]) const;
  void protect();

  std::uint8_t mode_ = 0;
  std::unique_ptr<THash_RipeMD256> hash_;
  Block scratch_{};
  Block iv_{};
  Block feedback_{};
  // Enciphering round keys in words 0..59, deciphering ones in 60..119.
  std::array<std::uint32_t, kKeyScheduleSize / 4> keySchedule_{};
  std::uint32_t flags_ = 0;
  int rounds_ = 0;
};

}  // namespace hx::pack
