#include "pack/pack_writer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>

#include "pack/block_compression.h"
#include "pack/bzip2_blocks.h"
#include "pack/crc32.h"
#include "pack/entry_path_check.h"
#include "pack/pack_codec.h"
#include "pack/random_source.h"
#include "pack/rijndael.h"
#include "pack/secure_wipe.h"
#include "platform/error.h"

namespace hx::pack {
namespace {

// Sizes and counts are stored as signed 32-bit values, so this is the largest that fits.
constexpr std::int64_t kMaxLength = 0x7FFFFFFF;
// What one waiting job costs beside its contents, so that a folder of
// countless empty or tiny files cannot make the window unbounded.
constexpr std::size_t kJobOverhead = 256;

std::string_view asPhrase(const ArchiveKey& key) { return {reinterpret_cast<const char*>(key.data()), key.size()}; }

struct Job {
  std::size_t index = 0;           // in the file table
  std::vector<std::uint8_t> data;  // contents, then the enciphered block
  std::size_t unpacked = 0;
  // Where the pieces start that libbz2 makes one block each of; a large
  // file's blocks are compressed apart and joined into the one stream.
  std::vector<std::size_t> pieceStarts{0};
  std::vector<std::vector<std::uint8_t>> streams;
  std::size_t piecesLeft = 1;  // under the workers' mutex
  bool done = false;
  bool stored = false;  // data holds the contents as they are
  std::exception_ptr error;
};

// Compresses and enciphers jobs on worker threads, the largest waiting one
// first; jobs finish in any order, the caller takes them in table order.
class BlockWorkers {
 public:
  BlockWorkers(unsigned threads, int level, bool storeIncompressible, const ArchiveKey& key)
      : level_(level), storeIncompressible_(storeIncompressible), key_(key) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
  }
  ~BlockWorkers() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_ = {};  // after a failure nobody waits for the rest
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
    secureWipe(key_.data(), key_.size());
  }

  void submit(const std::shared_ptr<Job>& job) {
    // Fewer than this many bytes never fill a block, however they run.
    const std::size_t blockSymbols = static_cast<std::size_t>(level_) * 100000 - 19;
    // bzip2's first run-length step can turn 4 equal bytes into 5 symbols, hence the 4/5. At level
    // 9 blockSymbols is 899981, so files up to 719984 bytes stay in one piece.
    if (job->data.size() > blockSymbols * 4 / 5) {
      const auto pieces = bzip2BlockPieces(job->data.data(), job->data.size(), level_);
      // Turns lengths into start offsets; the last length is not needed. Pieces of 5, 7 and 3
      // bytes give the starts 0, 5 and 12.
      for (std::size_t i = 0, at = 0; i + 1 < pieces.size(); ++i) job->pieceStarts.push_back(at += pieces[i]);
    }
    // Both are set before the first push: from then on workers fill streams and count piecesLeft
    // down.
    job->streams.resize(job->pieceStarts.size());
    job->piecesLeft = job->pieceStarts.size();
    {
      std::lock_guard lock(mutex_);
      for (std::size_t p = 0; p < job->pieceStarts.size(); ++p) queue_.push({job, p});
    }
    wake_.notify_all();
  }

  void wait(const Job& job) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return job.done; });
  }

 private:
  struct Task {
    std::shared_ptr<Job> job;
    std::size_t piece;
  };

  void run() {
    BlockCompressor compressor;
    for (;;) {
      Task task;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_ && queue_.empty()) return;
        // The copied shared_ptr keeps the job alive while this piece is worked on, even if the
        // caller has dropped it after a failure.
        task = queue_.top();
        queue_.pop();
      }
      Job& job = *task.job;
      std::exception_ptr error;
      try {
        const std::size_t start = job.pieceStarts[task.piece];
        const std::size_t end =
            task.piece + 1 < job.pieceStarts.size() ? job.pieceStarts[task.piece + 1] : job.data.size();
        std::size_t length = 0;
        const std::uint8_t* stream = compressor.compress(job.data.data() + start, end - start, level_, length);
        // A stream of its own size, so that a block waiting for its turn
        // holds no more than it needs.
        job.streams[task.piece].assign(stream, stream + length);
      } catch (...) {
        error = std::current_exception();
      }
      bool last = false;
      {
        std::lock_guard lock(mutex_);
        if (error && !job.error) job.error = error;
        // Counted down after a failure too, so one worker sees zero and completes the job; without
        // that the caller would wait forever.
        last = --job.piecesLeft == 0;
      }
      if (last) finish(job);
    }
  }

  void finish(Job& job) {
    try {
      if (!job.error) {
        std::vector<std::uint8_t> block =
            job.streams.size() == 1 ? std::move(job.streams[0]) : joinSingleBlockStreams(job.streams);
        job.streams.clear();
        // The contents stay in `data` when they are to be stored.
        job.stored = storeIncompressible_ && block.size() + job.unpacked / 8 >= job.unpacked;
        if (!job.stored) {
          TCipher_Rijndael(asPhrase(key_)).EncipherBuffer(block.data(), block.data(), block.size());
          job.data = std::move(block);
        }
      }
    } catch (...) {
      job.error = std::current_exception();
    }
    finished(job);
  }

  void finished(Job& job) {
    {
      std::lock_guard lock(mutex_);
      job.done = true;
    }
    finished_.notify_all();
  }

  int level_;
  bool storeIncompressible_;
  ArchiveKey key_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  // priority_queue serves the greatest element, so ties are turned round to favour the lower index
  // and piece. Contents of 500, 900 and 500 bytes at indices 0, 1 and 2 are served in the order 1,
  // 0, 2.
  struct Smaller {
    bool operator()(const Task& a, const Task& b) const {
      if (a.job->unpacked != b.job->unpacked) return a.job->unpacked < b.job->unpacked;
      if (a.job->index != b.job->index) return a.job->index > b.job->index;
      return a.piece > b.piece;
    }
  };
  std::priority_queue<Task, std::vector<Task>, Smaller> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

void readContents(platform::FileSystem& files, const PackItem& item, std::vector<std::uint8_t>& bytes) {
  if (item.contents) {
    bytes.assign(item.contents->begin(), item.contents->end());
    return;
  }
  auto file = files.open(item.sourcePath, platform::OpenMode::Read, platform::Share::DenyWrite);
  const std::int64_t size = file->size();
  if (size > kMaxLength) throw hx::Error("File too large for a pack (2 GiB or more): " + item.sourcePath);
  bytes.resize(static_cast<std::size_t>(size));
  if (size > 0) file->readExact(bytes.data(), bytes.size());
}

void checkItem(const PackItem& item) {
  FileEntry probe;
  probe.name = item.name;
  probe.path = item.path;
  probe.attributes = item.folder ? kFolderAttribute : 0;
  std::string reason = unsafePathReason(item.path);
  if (reason.empty()) reason = unsafePathReason(item.name);
  if (reason.empty() && item.name.empty()) reason = "it has no name";
  if (!reason.empty()) throw hx::Error("Cannot pack \"" + probe.displayPath() + "\": " + reason + ".");
}

class PackFile {
 public:
  PackFile(platform::FileSystem& files, std::string path)
      : files_(files), path_(std::move(path)),
        file_(files.open(path_, platform::OpenMode::Create, platform::Share::Exclusive)) {}
  ~PackFile() {
    if (!committed_) {
      file_.reset();
      files_.deleteFile(path_);
    }
  }
  void write(const void* data, std::size_t n) {
    if (n) file_->write(data, n);
  }
  std::int64_t position() { return file_->position(); }
  std::int64_t commit() {
    committed_ = true;
    return file_->size();
  }

 private:
  platform::FileSystem& files_;
  std::string path_;
  std::unique_ptr<platform::File> file_;
  bool committed_ = false;
};

}  // namespace

PackSummary writePack(platform::FileSystem& files, const std::string& packPath, const std::vector<PackItem>& items,
                      const PackWriterOptions& options) {
  if (options.level < 1 || options.level > 9) throw hx::Error("Compression level must be 1 to 9");
  if (items.size() > static_cast<std::size_t>(kMaxLength)) throw hx::Error("Too many entries for a pack");

  std::vector<FileEntry> entries;
  entries.reserve(items.size());
  std::int64_t tableSize = 0;
  PackSummary summary;
  for (const auto& item : items) {
    checkItem(item);
    FileEntry e;
    e.name = item.name;
    e.path = item.path;
    e.attributes = item.folder ? kFolderAttribute : 0;
    tableSize += 4 + static_cast<std::int64_t>(encodeEntry(e).size());
    entries.push_back(std::move(e));
    ++(item.folder ? summary.folders : summary.files);
  }
  if (tableSize > kMaxLength) throw hx::Error("The file table of the pack would reach 2 GiB");

  RandomSource random(options.seed);
  HeaderBytes plain;
  random.fill(plain.data(), plain.size());
  std::copy(std::begin(kMagic), std::end(kMagic), plain.begin() + kMagicOffset);
  plain[kVersionOffset] = kFormatVersion;
  PackHeader header;
  header.keyRecordCount = 1;
  header.keyRecordSize = static_cast<std::int32_t>(kArchiveKeySize);
  header.entryCount = static_cast<std::int32_t>(entries.size());
  header.tableSize = static_cast<std::int32_t>(tableSize);
  random.fill(header.salt.data(), header.salt.size());
  storeHeader(header, plain);
  ArchiveKey key;
  random.fill(key.data(), key.size());

  std::uint8_t checksum[kChecksumSize];
  storeUInt32(checksum, crc32(0, plain.data(), plain.size()));
  TCipher_Rijndael(options.headerPassphrase).EncipherBuffer(plain.data(), plain.data(), plain.size());
  ArchiveKey keyRecord = key;
  TCipher_Rijndael(keyAreaPassphrase(options.headerPassphrase, header.salt))
      .EncipherBuffer(keyRecord.data(), keyRecord.data(), keyRecord.size());

  PackFile out(files, packPath);
  out.write(checksum, sizeof checksum);
  out.write(plain.data(), plain.size());
  out.write(keyRecord.data(), keyRecord.size());

  unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  {
    BlockWorkers workers(threads, options.level, options.storeIncompressible, key);
    std::deque<std::shared_ptr<Job>> inflight;
    std::size_t inflightBytes = 0;
    std::size_t filesDone = 0;
    auto writeOldest = [&] {
      const auto job = inflight.front();
      const std::size_t index = job->index;
      inflight.pop_front();
      workers.wait(*job);
      if (job->error) std::rethrow_exception(job->error);
      inflightBytes -= job->unpacked + kJobOverhead;
      if (static_cast<std::int64_t>(job->data.size()) > kMaxLength)
        throw hx::Error("Compressed file too large for a pack: " + entries[index].displayPath());
      entries[index].blockSize = static_cast<std::int32_t>(job->data.size());
      if (job->stored) entries[index].reserved[kMethodOffset] = kStoredMethod;
      summary.blockBytes += entries[index].blockSize;
      if (summary.blockBytes > kMaxLength) throw hx::Error("The data area of the pack would reach 2 GiB");
      out.write(job->data.data(), job->data.size());
      if (options.progress) options.progress(++filesDone, summary.files);
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].folder) continue;
      auto job = std::make_shared<Job>();
      job->index = i;
      readContents(files, items[i], job->data);
      if (static_cast<std::int64_t>(job->data.size()) > kMaxLength)
        throw hx::Error("File too large for a pack (2 GiB or more): " + entries[i].displayPath());
      entries[i].unpackedSize = static_cast<std::int32_t>(job->data.size());
      summary.unpackedBytes += entries[i].unpackedSize;
      job->unpacked = job->data.size();
      inflightBytes += job->unpacked + kJobOverhead;
      if (job->data.empty()) {
        // An empty file has no block; it still waits its turn for the progress count.
        job->done = true;
      } else {
        workers.submit(job);
      }
      inflight.push_back(job);
      while (inflight.size() > 1 && inflightBytes > options.readAheadBytes) writeOldest();
    }
    while (!inflight.empty()) writeOldest();
  }

  // Records are gathered into larger writes: two system calls per record add
  // up over thousands of entries.
  std::vector<std::uint8_t> table;
  for (const auto& e : entries) {
    const auto record = encodeEntry(e);
    const std::size_t at = table.size();
    table.resize(at + 4 + record.size());
    storeUInt32(table.data() + at, static_cast<std::uint32_t>(record.size()));
    TCipher_Rijndael(asPhrase(key)).EncipherBuffer(record.data(), table.data() + at + 4, record.size());
    if (table.size() >= (1u << 20)) {
      out.write(table.data(), table.size());
      table.clear();
    }
  }
  out.write(table.data(), table.size());
  secureWipe(key.data(), key.size());
  summary.packSize = out.commit();
  return summary;
}

}  // namespace hx::pack
