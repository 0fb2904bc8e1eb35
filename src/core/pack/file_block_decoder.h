// Deciphering and decoding the block of one file; one object a thread, each
// holding the cipher set up once for the whole pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pack/byte_buffer.h"
#include "pack/pack_format.h"
#include "pack/rijndael.h"

namespace hx::pack {

class FileBlockDecoder {
 public:
  explicit FileBlockDecoder(const ArchiveKey& key);

  // Deciphers a whole block in place; raises the unpacker's message.
  void decipher(std::uint8_t* block, std::size_t length);
  // Decodes a deciphered block into `out`. False when the stream is damaged
  // or holds another length than `expected`; `reached` then says how far the
  // output had got, for the message.
  static bool decode(const std::uint8_t* block, std::size_t length, std::size_t expected, ByteBuffer& out,
                     std::size_t& reached);

 private:
  TCipher_Rijndael cipher_;
};

// The unpacker's message for a block that did not decode to its length.
std::string decompressError(std::int32_t blockSize, std::size_t reached, const std::string& target);

}  // namespace hx::pack
