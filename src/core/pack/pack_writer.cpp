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
#include "pack/crc32.h"
#include "pack/entry_path_check.h"
#include "pack/pack_codec.h"
#include "pack/random_source.h"
#include "pack/rijndael.h"
#include "pack/secure_wipe.h"
#include "platform/error.h"

namespace hx::pack {
namespace {

constexpr std::int64_t kMaxLength = 0x7FFFFFFF;
// What one waiting job costs beside its contents, so that a folder of
// countless empty or tiny files cannot make the window unbounded.
constexpr std::size_t kJobOverhead = 256;

std::string_view asPhrase(const ArchiveKey& key) { return {reinterpret_cast<const char*>(key.data()), key.size()}; }

struct Job {
  std::size_t index = 0;           // in the file table
  std::vector<std::uint8_t> data;  // contents, then the enciphered block
  std::size_t unpacked = 0;
  bool done = false;
  std::exception_ptr error;
};

// Compresses and enciphers jobs on worker threads, the largest waiting one
// first; jobs finish in any order, the caller takes them in table order.
class BlockWorkers {
 public:
  BlockWorkers(unsigned threads, int level, const ArchiveKey& key) : level_(level), key_(key) {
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
    {
      std::lock_guard lock(mutex_);
      queue_.push(job);
    }
    wake_.notify_one();
  }

  void wait(const Job& job) {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return job.done; });
  }

 private:
  void run() {
    BlockCompressor compressor;
    for (;;) {
      std::shared_ptr<Job> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_ && queue_.empty()) return;
        job = queue_.top();
        queue_.pop();
      }
      try {
        std::size_t length = 0;
        const std::uint8_t* stream = compressor.compress(job->data.data(), job->data.size(), level_, length);
        // A block of its own size, so that a block waiting for its turn
        // holds no more than it needs.
        std::vector<std::uint8_t> block(length);
        TCipher_Rijndael(asPhrase(key_)).EncipherBuffer(stream, block.data(), length);
        job->data = std::move(block);
      } catch (...) {
        job->error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        job->done = true;
      }
      finished_.notify_all();
    }
  }

  int level_;
  ArchiveKey key_;
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  struct Smaller {
    bool operator()(const std::shared_ptr<Job>& a, const std::shared_ptr<Job>& b) const {
      return a->unpacked != b->unpacked ? a->unpacked < b->unpacked : a->index > b->index;
    }
  };
  std::priority_queue<std::shared_ptr<Job>, std::vector<std::shared_ptr<Job>>, Smaller> queue_;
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
    BlockWorkers workers(threads, options.level, key);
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
