// Compressing a file's contents into one bzip2 stream, the inverse of
// DecompressBlock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hx::pack {

// `level` is bzip2's block size digit, 1 to 9. Raises hx::Error on failure.
std::vector<std::uint8_t> CompressBlock(const std::uint8_t* input, std::size_t length, int level);

// Compresses one stream after another, keeping libbz2's working memory and
// the output buffer from one to the next: at level 9 libbz2 asks for some
// 7.5 MB per stream, and memory handed back and asked for again is faulted
// in afresh by the kernel, which cost more time than compressing the many
// small files of a pack. The streams are those CompressBlock makes.
class BlockCompressor {
 public:
  BlockCompressor() = default;
  ~BlockCompressor();
  BlockCompressor(const BlockCompressor&) = delete;
  BlockCompressor& operator=(const BlockCompressor&) = delete;

  // The stream stays valid until the next call; its bytes may be changed in place.
  std::uint8_t* compress(const std::uint8_t* input, std::size_t length, int level, std::size_t& streamLength);

 private:
  static void* allocate(void* self, int count, int size);
  static void release(void* self, void* memory);

  struct Area {
    void* memory;
    std::size_t size;
    bool inUse;
  };
  std::vector<Area> areas_;
  std::vector<std::uint8_t> output_;
};

}  // namespace hx::pack
