#include "pack/block_compression.h"

#include <bzlib.h>

#include <climits>
#include <string>

#include "platform/error.h"

namespace hx::pack {

std::vector<std::uint8_t> CompressBlock(const std::uint8_t* input, std::size_t length, int level) {
  if (length > UINT_MAX / 2) throw hx::Error("CompressBlock: input too large");
  // bzip2's documented worst case: 1 % more than the input plus 600 bytes.
  std::vector<std::uint8_t> out(length + length / 100 + 600);
  auto outLength = static_cast<unsigned int>(out.size());
  const int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &outLength,
                                          const_cast<char*>(reinterpret_cast<const char*>(input)),
                                          static_cast<unsigned int>(length), level, 0, 0);
  if (rc != BZ_OK) throw hx::Error("CompressBlock: error " + std::to_string(rc));
  out.resize(outLength);
  return out;
}

}  // namespace hx::pack
