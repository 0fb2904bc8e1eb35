#include "pack/unpack_archive.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "pack/decode_ahead.h"
#include "pack/entry_output.h"
#include "pack/file_block_decoder.h"
#include "pack/pack_reader.h"
#include "util/text.h"

namespace hx::pack {
namespace {

double roundHalfEven(double x) {
  const double lower = std::floor(x);
  const double diff = x - lower;
  if (diff > 0.5) return lower + 1;
  if (diff < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// Files of this size on average, and larger, are decoded ahead on other
// threads when the caller leaves the number of threads to the unpacker.
// Smaller ones decode in less time than handing each to another thread and
// back takes: under Wine a pack of 100,000 source files of 2 KB installed
// in 43 s with 44 MB decoding each file itself, in 56 s with 100 MB ahead
// (a reinstallation, comparing each file, in 39 s against 145 s).
constexpr std::int64_t kDecodeAheadFrom = 16 * 1024;

bool decodingAheadPays(const std::vector<FileEntry>& entries) {
  std::int64_t files = 0, bytes = 0;
  for (const auto& entry : entries)
    if (!entry.isFolder()) ++files, bytes += entry.unpackedSize;
  return files > 0 && bytes / files >= kDecodeAheadFrom;
}

std::string entryFolder(const std::string& baseFolder, const std::string& path) {
  return path.empty() ? baseFolder : text::withTrailingBackslash(baseFolder + path);
}

}  // namespace

int progressPercent(std::int64_t doneBytes, std::int64_t totalBytes, int stepIndex, int stepCount) {
  const double value = (static_cast<double>(doneBytes) / static_cast<double>(totalBytes) * (1.0 / stepCount) +
                        static_cast<double>(stepIndex - 1) / stepCount) *
                       100.0;
  // A caller's zero StepCount must not turn into undefined behaviour.
  if (!std::isfinite(value)) return 0;
  const double rounded = roundHalfEven(value);
  if (rounded >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (rounded <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

void UnpackArchive(const UnpackServices& services, const std::string& ArchiveName, const std::string& DestFolder,
                   const ProgressCallback& ProgressCallback, int StepIndex, int StepCount, bool LogChanges) {
  auto& files = services.files;
  if (ArchiveName.empty()) throw hx::Error("UnpackArchive: no name specified");
  const std::string destFolder = text::withTrailingBackslash(DestFolder);
  if (DestFolder.empty() || !files.setCurrentFolder(destFolder))
    throw hx::Error("UnpackArchive: invalid path: " + destFolder);
  if (LogChanges && !services.log) throw hx::Error("UnpackArchive: no uninstall log to record changes in");

  const auto pump = [&] {
    services.system.processMessages();
    if (services.cancelRequested && services.cancelRequested()) throw Cancelled();
  };

  PackReader reader(files, ArchiveName, services.headerPassphrase, pump);
  const std::string baseFolder = destFolder;
  std::int64_t doneBytes = 0;
  int lastReported = std::numeric_limits<int>::min();

  const unsigned threads = services.threads ? services.threads : std::max(1u, std::thread::hardware_concurrency());
  std::unique_ptr<DecodeAhead> ahead;
  const auto& entries = reader.entries();
  // Stored blocks need no decoding ahead: such a pack is read on this thread.
  const bool anyStored = std::any_of(entries.begin(), entries.end(), [](const FileEntry& e) { return e.isStored(); });
  if (threads > 1 && !anyStored && (services.threads > 1 || decodingAheadPays(entries)))
    ahead = std::make_unique<DecodeAhead>(reader, threads);

  for (std::size_t i = 0; i < entries.size(); ++i) {
    const FileEntry& entry = entries[i];
    // Waiting comes before anything of the entry is done: a Cancel while
    // waiting then stops at the same point as one between files would.
    DecodedPiece first;
    if (ahead && !entry.isFolder() && entry.blockSize >= 1) first = ahead->next(i, pump);
    pump();
    const std::string folder = entryFolder(baseFolder, entry.path);
    // A folder found at the first look needs no second one.
    const bool folderFound = files.folderExists(folder);
    if (!folderFound && LogChanges && !services.log->CreateFolder(folder))
      throw hx::Error("UnpackArchive: can not create directory: " + folder);
    if (!folderFound && !files.folderExists(folder))
      throw hx::Error("UnpackArchive: can not create directory2: " + folder);
    if (entry.isFolder()) continue;

    const std::string target = folder + entry.name;
    EntryOutput out(files, services.log, LogChanges, target, entry);
    if (entry.blockSize < 1) continue;

    doneBytes += entry.blockSize;
    if (ahead) {
      using Kind = DecodedPiece::Kind;
      for (DecodedPiece step = std::move(first); step.kind != Kind::End;) {
        // What was written of a block found damaged (or decoded anew) goes:
        // the file is left as decoding it whole before writing left it.
        if (step.kind == Kind::Failed) {
          out.restart();
          std::rethrow_exception(step.error);
        }
        if (step.kind == Kind::Damaged) {
          out.restart();
          throw EFileBlockDamaged(decompressError(entry.blockSize, step.reached, target));
        }
        if (step.kind == Kind::Again) out.restart();
        if (step.kind == Kind::Bytes) {
          out.write(step.bytes.data(), step.bytes.size());
          ahead->giveBack(std::move(step.bytes));
        }
        // Messages run while the rest of a started file is decoded, but a
        // Cancel waits for the next file: a file is written whole or not at all.
        step = ahead->next(i, [&] { services.system.processMessages(); });
      }
    } else {
      // Written as it is decoded: a large file then needs no buffer of its
      // own size, whose fresh pages would cost more than the writes. A
      // damaged block leaves the file empty, as decoding it whole first did
      // (a file compared with is left as it was).
      try {
        reader.readBlockTo(entry, target, [&](const std::uint8_t* data, std::size_t length) { out.write(data, length); });
      } catch (const EFileBlockDamaged&) {
        out.restart();
        throw;
      }
    }
    out.finish();
    out.close();

    if (ProgressCallback) {
      // Reports never fall, even if a caller's step numbers would make them.
      const int percent = std::max(lastReported, progressPercent(doneBytes, reader.totalBytes(), StepIndex, StepCount));
      lastReported = percent;
      ProgressCallback(percent);
    }
  }
}

}  // namespace hx::pack
