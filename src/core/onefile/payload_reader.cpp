/*
 * Finds the setup folder packed behind the program and writes it out as files. findPayload
 * searches backwards from the end of the signed part for the trailer, checks its fields and
 * digest, and returns the place that unpackPayload needs, so it has to succeed first. Faults in
 * the payload are raised as DamagedProgram, while trouble with the disk keeps its own error type,
 * and RunOneFileSetup words its message by that difference.
 */
#include "onefile/payload_reader.h"

#include <algorithm>
#include <array>
#include <vector>

#include "build_settings.h"
#include "onefile/payload_format.h"
#include "onefile/pe_image.h"
#include "pack/file_block_decoder.h"
#include "pack/file_slice.h"
#include "pack/pack_format.h"
#include "pack/pack_reader.h"
#include "pack/ripemd256.h"
#include "util/text.h"

namespace hx::onefile {
namespace {

using pack::loadUInt32;

// Bounds the memory the digest check needs, whatever the size of the pack.
constexpr std::size_t kChunk = 64 * 1024;

// Where the signed part of the program ends: the trailer ends there.
std::int64_t signedEnd(platform::File& program) {
  try {
    const auto table = certificateTable(program);
    return table ? table->offset : program.size();
  } catch (const DamagedProgram&) {
    throw;
  } catch (const Error& e) {
    // Converted so that a program whose headers cannot be read is reported as damaged, not as a
    // failure to read itself.
    throw DamagedProgram(e.message());
  }
}

void readAt(platform::File& file, std::int64_t at, void* out, std::size_t n) {
  file.seek(at);
  file.readExact(out, n);
}

}  // namespace

PayloadPlace findPayload(platform::File& program) {
  const std::int64_t end = signedEnd(program);
  // The trailer, and up to kAlignment - 1 zero bytes a signing tool may have
  // put behind it to align the certificate table.
  constexpr std::size_t kTail = kTrailerSize + kAlignment - 1;
  if (end < static_cast<std::int64_t>(kTrailerSize)) throw DamagedProgram("it holds no setup folder");
  const std::size_t tailSize = static_cast<std::size_t>(std::min<std::int64_t>(end, kTail));
  std::vector<std::uint8_t> tail(tailSize);
  readAt(program, end - static_cast<std::int64_t>(tailSize), tail.data(), tail.size());
  const std::uint8_t* trailer = nullptr;
  // Each turn moves the candidate one byte towards the start and may only pass over a zero byte.
  // With three padding bytes the mark is found at pad 3, and trailerStart becomes end - 59. A
  // nonzero byte without a match ends the search.
  for (std::size_t pad = 0; pad + kTrailerSize <= tailSize && pad < kAlignment; ++pad) {
    const std::uint8_t* candidate = tail.data() + tailSize - pad - kTrailerSize;
    if (std::equal(std::begin(kTrailerMark), std::end(kTrailerMark), candidate)) {
      trailer = candidate;
      break;
    }
    if (tail[tailSize - pad - 1] != 0) break;
  }
  if (!trailer) throw DamagedProgram("it holds no setup folder");
  const std::int64_t trailerStart = end - static_cast<std::int64_t>(tail.data() + tailSize - trailer);

  if (loadUInt32(trailer + kTrailerVersionOffset) != kTrailerVersion)
    throw DamagedProgram("its setup folder is of a later version (" +
                         std::to_string(loadUInt32(trailer + kTrailerVersionOffset)) + ")");
  PayloadPlace place;
  place.offset = loadUInt32(trailer + kPayloadOffsetOffset);
  place.size = loadUInt32(trailer + kPayloadSizeOffset);
  // Signed and 64 bits wide, so that an oversized name makes nameStart negative instead of
  // wrapping.
  const std::int64_t nameSize = loadUInt32(trailer + kNameSizeOffset);
  const std::int64_t nameStart = trailerStart - nameSize;
  // The order is pack, padding, name, trailer. A pack at 1000 of 501 bytes ends at 1501; with a
  // name of 10 bytes and the trailer at 1512, nameStart is 1502 and padding is 1. Outside 0 to 7
  // the pieces overlap or leave a gap.
  const std::int64_t padding = nameStart - (place.offset + place.size);
  if (nameSize > static_cast<std::int64_t>(kMaxNameSize) || place.offset < 2 || padding < 0 ||
      padding >= static_cast<std::int64_t>(kAlignment))
    throw DamagedProgram("its setup folder is incomplete");

  pack::THash_RipeMD256 hash;
  std::vector<std::uint8_t> chunk(kChunk);
  program.seek(place.offset);
  // The digest covers the pack, padding, name and the trailer's fields up to the digest itself: in
  // the example above, 1512 + 24 - 1000 = 536 bytes.
  for (std::int64_t left = trailerStart + static_cast<std::int64_t>(kDigestOffset) - place.offset; left > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(left, kChunk));
    program.readExact(chunk.data(), n);
    hash.Calc(chunk.data(), n);
    left -= static_cast<std::int64_t>(n);
  }
  hash.Done();
  if (!std::equal(hash.DigestKey().begin(), hash.DigestKey().end(), trailer + kDigestOffset))
    throw DamagedProgram("its setup folder was changed or damaged after it was built");

  // At most 7 + 1024 bytes, thanks to the limits checked above.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(padding + nameSize));
  if (!bytes.empty()) readAt(program, place.offset + place.size, bytes.data(), bytes.size());
  if (std::any_of(bytes.begin(), bytes.begin() + padding, [](std::uint8_t b) { return b != 0; }))
    throw DamagedProgram("its setup folder is incomplete");
  place.productName.assign(bytes.begin() + padding, bytes.end());
  return place;
}

// `folder` must end with a backslash, as paths are appended to it directly, and should be empty,
// since a file already there is taken for a duplicate. An exception leaves the files written so
// far for the caller to remove.
void unpackPayload(std::unique_ptr<platform::File> program, const PayloadPlace& place, platform::FileSystem& files,
                   const std::string& folder, const std::function<void(std::int64_t done, std::int64_t total)>& progress) {
  std::unique_ptr<pack::PackReader> reader;
  try {
    // The reader takes over the program's file through the slice, so the file stays open until
    // unpacking ends.
    reader = std::make_unique<pack::PackReader>(
        std::make_unique<pack::FileSlice>(std::move(program), place.offset, place.size), build::kPackPassphrase);
  } catch (const Error& e) {
    throw DamagedProgram("its setup folder cannot be read: " + e.message());
  }
  const std::int64_t total = reader->totalBytes();
  std::int64_t done = 0;
  for (const auto& entry : reader->entries()) {
    const std::string at = entry.path.empty() ? folder : text::withTrailingBackslash(folder + entry.path);
    if (!files.folderExists(at) && !files.createFolderPath(at))
      throw platform::PlatformError("Cannot create folder \"" + at + "\".");
    if (entry.isFolder()) continue;
    const std::string target = at + entry.name;
    // A name twice in the pack would write over what the first one wrote.
    if (files.fileExists(target)) throw DamagedProgram("its setup folder holds " + entry.displayPath() + " twice");
    auto out = files.open(target, platform::OpenMode::Create, platform::Share::Exclusive);
    // Tested after the open, so that an empty file is still created.
    if (entry.blockSize < 1) continue;
    try {
      // Only a damaged block is turned into DamagedProgram; a failed write, such as on a full
      // disk, passes through as it is.
      reader->readBlockTo(entry, target, [&](const std::uint8_t* data, std::size_t n) { out->write(data, n); });
    } catch (const pack::EFileBlockDamaged& e) {
      throw DamagedProgram("its setup folder cannot be read: " + e.message());
    }
    done += entry.blockSize;
    if (progress) progress(done, total);
  }
}

}  // namespace hx::onefile
