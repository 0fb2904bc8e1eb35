#include "onefile/pe_image.h"

#include <array>

#include "pack/pack_format.h"
#include "platform/error.h"

namespace hx::onefile {
namespace {

using pack::loadUInt32;

constexpr std::int64_t kNewHeaderPointer = 0x3C;
constexpr std::uint16_t kPe32 = 0x10B;
constexpr std::uint16_t kPe32Plus = 0x20B;
constexpr std::uint32_t kSecurityDirectory = 4;

std::uint16_t loadUInt16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void readAt(platform::File& file, std::int64_t at, void* out, std::size_t n) {
  if (at < 0 || at > file.size() - static_cast<std::int64_t>(n)) throw Error("its headers reach past its end");
  file.seek(at);
  file.readExact(out, n);
}

}  // namespace

std::optional<CertificateTable> certificateTable(platform::File& program) {
  std::array<std::uint8_t, 2> mz{};
  readAt(program, 0, mz.data(), mz.size());
  if (mz[0] != 'M' || mz[1] != 'Z') throw Error("it is no Windows program");
  std::array<std::uint8_t, 4> pointer{};
  readAt(program, kNewHeaderPointer, pointer.data(), pointer.size());
  const std::int64_t pe = loadUInt32(pointer.data());
  // Signature, file header (20 bytes), and the optional header's first
  // 112 bytes: enough for the directory count of either width.
  std::array<std::uint8_t, 4 + 20 + 112> head{};
  readAt(program, pe, head.data(), head.size());
  if (head[0] != 'P' || head[1] != 'E' || head[2] != 0 || head[3] != 0) throw Error("it is no Windows program");
  const std::uint8_t* optional = head.data() + 24;
  const std::uint16_t magic = loadUInt16(optional);
  std::int64_t countAt = 0;
  if (magic == kPe32)
    countAt = 92;
  else if (magic == kPe32Plus)
    countAt = 108;
  else
    throw Error("its optional header is of an unknown kind");
  const std::uint32_t directories = loadUInt32(optional + countAt);
  if (directories <= kSecurityDirectory) return std::nullopt;
  std::array<std::uint8_t, 8> entry{};
  readAt(program, pe + 24 + countAt + 4 + 8 * kSecurityDirectory, entry.data(), entry.size());
  // The security directory's "address" is a file offset, not an RVA.
  const CertificateTable table{loadUInt32(entry.data()), loadUInt32(entry.data() + 4)};
  if (table.offset == 0 && table.size == 0) return std::nullopt;
  if (table.offset <= 0 || table.size <= 0 || table.offset > program.size() - table.size)
    throw Error("its certificate table lies outside the file");
  return table;
}

}  // namespace hx::onefile
