// Deciphering and decoding the block of one file; one object a thread, each
// holding the cipher set up once for the whole pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "pack/block_decompression.h"
#include "pack/byte_buffer.h"
#include "pack/pack_format.h"
#include "pack/rijndael.h"
#include "platform/error.h"

namespace hx::pack {

class FileBlockDecoder {
 public:
  explicit FileBlockDecoder(const ArchiveKey& key);

  // Deciphers a whole block in place; raises the unpacker's message.
  void decipher(std::uint8_t* block, std::size_t length);
  // Decodes a deciphered block into `out`. False when the stream is damaged
  // or holds another length than `expected`; `reached` then says how far the
  // output had got, for the message.
  bool decode(const std::uint8_t* block, std::size_t length, std::size_t expected, ByteBuffer& out,
              std::size_t& reached);
  // The same, handing the contents to `sink` a window at a time as they
  // are decoded: a damaged block may have given some of them already.
  bool decodeTo(const std::uint8_t* block, std::size_t length, std::size_t expected, ByteBuffer& window,
                const std::function<void(const std::uint8_t*, std::size_t)>& sink, std::size_t& reached);
  // libbz2's memory, kept between the blocks this object decodes.
  DecoderMemory& memory() { return memory_; }

 private:
  TCipher_Rijndael cipher_;
  DecoderMemory memory_;
};

// The unpacker's message for a block that did not decode to its length.
std::string decompressError(std::int32_t blockSize, std::size_t reached, const std::string& target);

// A file block that did not decode to its length, told apart from a failure
// to write what it decoded to.
class EFileBlockDamaged : public hx::Error {
 public:
  using hx::Error::Error;
};

}  // namespace hx::pack
