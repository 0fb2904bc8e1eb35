#include "onefile/payload_writer.h"

#include <algorithm>
#include <array>
#include <vector>

#include "onefile/payload_format.h"
#include "onefile/pe_image.h"
#include "pack/folder_scan.h"
#include "pack/pack_format.h"
#include "pack/ripemd256.h"
#include "platform/error.h"

namespace hx::onefile {
namespace {

constexpr std::int64_t kMaxLength = 0x7FFFFFFF;
constexpr std::size_t kChunk = 1u << 20;

// Deletes a file being written unless it is committed.
class Written {
 public:
  Written(platform::FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}
  ~Written() {
    if (!committed_) files_.deleteFile(path_);
  }
  void commit() { committed_ = true; }

 private:
  platform::FileSystem& files_;
  std::string path_;
  bool committed_ = false;
};

// Copies all of `from` to `to`, hashing what is copied when `hash` is set.
void copyAll(platform::File& from, platform::File& to, pack::THash_RipeMD256* hash) {
  std::vector<std::uint8_t> chunk(kChunk);
  from.seek(0);
  for (std::int64_t left = from.size(); left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunk));
    from.readExact(chunk.data(), n);
    to.write(chunk.data(), n);
    if (hash) hash->Calc(chunk.data(), n);
    left -= static_cast<std::int64_t>(n);
  }
}

}  // namespace

OneFileSummary writeOneFile(platform::FileSystem& files, const OneFileRequest& r) {
  if (r.productName.size() > kMaxNameSize) throw Error("the product name is longer than " + std::to_string(kMaxNameSize) + " bytes");
  OneFileSummary summary;
  auto bootstrapper = files.open(r.bootstrapper, platform::OpenMode::Read, platform::Share::DenyWrite);
  try {
    if (certificateTable(*bootstrapper))
      throw Error("it is signed already; the one file is signed as a whole, so take the unsigned program");
  } catch (const Error& e) {
    throw Error("cannot use " + r.bootstrapper + " as the one file's program: " + e.message());
  }
  summary.bootstrapperBytes = bootstrapper->size();

  const std::string packPath = r.output + ".pack";
  Written packWritten(files, packPath);
  pack::PackWriterOptions options = r.packOptions;
  options.storeIncompressible = true;
  const auto packed = pack::writePack(files, packPath, pack::scanFolder(files, r.setupFolder), options);
  summary.folderBytes = packed.unpackedBytes;
  if (summary.bootstrapperBytes + packed.packSize > kMaxLength) throw Error("the one file would reach 2 GiB");

  Written outWritten(files, r.output);
  {
    auto out = files.open(r.output, platform::OpenMode::Create, platform::Share::Exclusive);
    copyAll(*bootstrapper, *out, nullptr);
    pack::THash_RipeMD256 hash;
    auto pack = files.open(packPath, platform::OpenMode::Read, platform::Share::DenyWrite);
    copyAll(*pack, *out, &hash);
    const std::int64_t end = summary.bootstrapperBytes + packed.packSize +
                             static_cast<std::int64_t>(r.productName.size() + kTrailerSize);
    std::vector<std::uint8_t> tail(static_cast<std::size_t>((kAlignment - end % kAlignment) % kAlignment), 0);
    tail.insert(tail.end(), r.productName.begin(), r.productName.end());
    std::array<std::uint8_t, kTrailerSize> trailer{};
    std::copy(std::begin(kTrailerMark), std::end(kTrailerMark), trailer.begin() + kMarkOffset);
    pack::storeUInt32(trailer.data() + kPayloadOffsetOffset, static_cast<std::uint32_t>(summary.bootstrapperBytes));
    pack::storeUInt32(trailer.data() + kPayloadSizeOffset, static_cast<std::uint32_t>(packed.packSize));
    pack::storeUInt32(trailer.data() + kNameSizeOffset, static_cast<std::uint32_t>(r.productName.size()));
    pack::storeUInt32(trailer.data() + kTrailerVersionOffset, kTrailerVersion);
    hash.Calc(tail.data(), tail.size());
    hash.Calc(trailer.data(), kDigestOffset);
    hash.Done();
    std::copy(hash.DigestKey().begin(), hash.DigestKey().end(), trailer.begin() + kDigestOffset);
    tail.insert(tail.end(), trailer.begin(), trailer.end());
    out->write(tail.data(), tail.size());
    summary.fileBytes = out->size();
  }
  outWritten.commit();
  return summary;
}

}  // namespace hx::onefile
