#include "pack/decode_ahead.h"

#include <algorithm>
#include <stdexcept>

#include "pack/block_decompression.h"
#include "pack/bzip2_blocks.h"

namespace hx::pack {
namespace {

// A file this large is worth decoding by its bzip2 blocks on several cores.
constexpr std::size_t kSplitFrom = std::size_t{1} << 20;

// Smaller buffers come as cheaply from the heap; larger ones would be fresh
// pages each time.
constexpr std::size_t kKeepFrom = std::size_t{64} << 10;
constexpr std::size_t kMostKept = 32;
// Files read ahead at most, whatever their size. The budget alone let a
// pack of small source files have thousands in flight, each with its own
// buffers and hand-overs between threads: under Wine an installation of
// 100,000 files of 2 KB then took a quarter longer and twice the memory
// of one that decoded each file itself. A few dozen small files keep the
// workers as busy.
constexpr std::size_t kMostFilesAhead = 64;

}  // namespace

struct DecodeAhead::Job {
  std::size_t entry = 0;
  std::uint64_t sequence = 0;
  std::size_t expected = 0;
  std::size_t cost = 0;
  ByteBuffer block;
  Bzip2StreamMap map;
  // Decoded by its bzip2 blocks: each piece, its length and (under the
  // mutex) its state: 0 decoding, 1 decoded, 2 failed.
  bool split = false;  // under the mutex
  std::vector<ByteBuffer> pieces;
  std::vector<std::size_t> pieceSizes;
  std::vector<char> pieceState;
  std::size_t piecesLeft = 0;  // under the mutex
  // The outcome, read once `done` is set under the mutex.
  bool done = false;
  bool ok = false;
  std::size_t reached = 0;
  std::exception_ptr error;
  bool whole = false;  // the contents are wholeBytes, not the pieces
  ByteBuffer wholeBytes;
  // How far the owning thread has taken it (under the mutex).
  std::size_t handed = 0;
  bool againSent = false;
  bool wholeSent = false;
};

DecodeAhead::DecodeAhead(PackReader& reader, unsigned threads, std::size_t budgetBytes)
    : reader_(reader), budget_(budgetBytes) {
  const auto& entries = reader.entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].isFolder() && entries[i].blockSize >= 1) files_.push_back(i);
  // Set up in this thread, where a failure can be reported.
  ownDecoder_ = std::make_unique<FileBlockDecoder>(reader.archiveKey());
  // The workers keep buffers without allocating: an exception leaving a
  // worker would end the program.
  spare_.reserve(kMostKept);
  std::vector<std::unique_ptr<FileBlockDecoder>> decoders;
  for (unsigned i = 1; i < std::max(threads, 2u); ++i)
    decoders.push_back(std::make_unique<FileBlockDecoder>(reader.archiveKey()));
  try {
    for (auto& decoder : decoders)
      threads_.emplace_back([this, d = std::shared_ptr<FileBlockDecoder>(std::move(decoder))] { run(*d); });
  } catch (...) {
    stop();
    throw;
  }
}

DecodeAhead::~DecodeAhead() { stop(); }

void DecodeAhead::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_ = {};
  }
  wake_.notify_all();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
}

ByteBuffer DecodeAhead::takeBuffer(std::size_t size) {
  std::size_t best = spare_.size();
  for (std::size_t i = 0; i < spare_.size(); ++i)
    if (spare_[i].capacity() >= size && (best == spare_.size() || spare_[i].capacity() < spare_[best].capacity()))
      best = i;
  if (best == spare_.size()) return {};
  ByteBuffer out = std::move(spare_[best]);
  spare_.erase(spare_.begin() + static_cast<std::ptrdiff_t>(best));
  spareBytes_ -= out.capacity();
  return out;
}

void DecodeAhead::keep(ByteBuffer&& bytes) {
  ByteBuffer kept = std::move(bytes);
  kept.clear();
  const std::size_t capacity = kept.capacity();
  if (capacity < kKeepFrom || capacity > budget_) return;
  // The smallest make room for a larger one.
  while (!spare_.empty() && (spare_.size() >= kMostKept || spareBytes_ + capacity > budget_)) {
    const auto smallest = std::min_element(spare_.begin(), spare_.end(), [](const ByteBuffer& a, const ByteBuffer& b) {
      return a.capacity() < b.capacity();
    });
    if (smallest->capacity() >= capacity) return;
    spareBytes_ -= smallest->capacity();
    spare_.erase(smallest);
  }
  spareBytes_ += capacity;
  spare_.push_back(std::move(kept));
}

void DecodeAhead::giveBack(ByteBuffer&& bytes) {
  std::lock_guard lock(mutex_);
  keep(std::move(bytes));
}

void DecodeAhead::readAhead() {
  const auto& entries = reader_.entries();
  while (!readFailed_ && nextToRead_ < files_.size()) {
    const FileEntry& entry = entries[files_[nextToRead_]];
    const std::size_t cost = static_cast<std::size_t>(entry.blockSize) + static_cast<std::size_t>(entry.unpackedSize);
    if (!ahead_.empty() && (aheadBytes_ + cost > budget_ || ahead_.size() >= kMostFilesAhead)) break;
    auto job = std::make_unique<Job>();
    job->entry = files_[nextToRead_];
    job->sequence = nextToRead_;
    job->expected = static_cast<std::size_t>(entry.unpackedSize);
    job->cost = cost;
    {
      std::lock_guard lock(mutex_);
      job->block = takeBuffer(static_cast<std::size_t>(entry.blockSize));
    }
    try {
      reader_.readRawBlock(entry, job->block);
    } catch (...) {
      // Reported when this file's turn comes, as reading it then would have.
      job->error = std::current_exception();
      job->done = true;
      readFailed_ = true;
    }
    ++nextToRead_;
    aheadBytes_ += cost;
    Job* raw = job.get();
    ahead_.push_back(std::move(job));
    if (!raw->done) {
      {
        std::lock_guard lock(mutex_);
        tasks_.push({raw->sequence << 32, raw, -1});
      }
      wake_.notify_one();
    }
  }
}

bool DecodeAhead::ready(Job& job, DecodedPiece& out) {
  using Kind = DecodedPiece::Kind;
  if (job.done && job.error) {
    out.kind = Kind::Failed;
    out.error = job.error;
    return true;
  }
  if (job.done && !job.ok) {
    out.kind = Kind::Damaged;
    out.reached = job.reached;
    return true;
  }
  if (job.done && job.whole) {
    if (job.handed > 0 && !job.againSent) {
      job.againSent = true;
      out.kind = Kind::Again;
    } else if (!job.wholeSent) {
      job.wholeSent = true;
      out.kind = Kind::Bytes;
      out.bytes = std::move(job.wholeBytes);
    } else {
      out.kind = Kind::End;
    }
    return true;
  }
  if (job.split && job.handed < job.pieces.size() && job.pieceState[job.handed] == 1) {
    out.kind = Kind::Bytes;
    out.bytes = std::move(job.pieces[job.handed++]);
    return true;
  }
  if (job.done) {  // decoded by pieces, every one handed out
    out.kind = Kind::End;
    return true;
  }
  return false;
}

DecodedPiece DecodeAhead::next(std::size_t index, const std::function<void()>& whileWaiting,
                               std::chrono::milliseconds interval) {
  using Clock = std::chrono::steady_clock;
  readAhead();
  if (ahead_.empty() || ahead_.front()->entry != index)
    throw std::logic_error("DecodeAhead: blocks are taken in table order");
  Job& job = *ahead_.front();
  DecodedPiece out;
  auto lastRun = Clock::now();
  for (;;) {
    Task task{};
    bool help = false;
    {
      std::unique_lock lock(mutex_);
      if (ready(job, out)) break;
      if (!tasks_.empty()) {
        task = tasks_.top();
        tasks_.pop();
        help = true;
      } else {
        bool got = false;
        finished_.wait_for(lock, interval, [&] { return (got = ready(job, out)) || !tasks_.empty(); });
        if (got) break;
      }
    }
    if (help) runTask(task, *ownDecoder_, ownScratch_);
    if (whileWaiting && Clock::now() - lastRun >= interval) {
      whileWaiting();
      lastRun = Clock::now();
    }
  }
  using Kind = DecodedPiece::Kind;
  if (out.kind == Kind::End || out.kind == Kind::Damaged || out.kind == Kind::Failed) {
    aheadBytes_ -= job.cost;
    ahead_.pop_front();
    readAhead();
  }
  return out;
}

void DecodeAhead::run(FileBlockDecoder& decoder) {
  std::vector<std::uint8_t> scratch;
  for (;;) {
    Task task{};
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      task = tasks_.top();
      tasks_.pop();
    }
    runTask(task, decoder, scratch);
  }
}

void DecodeAhead::runTask(const Task& task, FileBlockDecoder& decoder, std::vector<std::uint8_t>& scratch) {
  if (task.piece < 0) {
    plan(*task.job, decoder);
  } else {
    decodePiece(*task.job, task.piece, decoder, scratch);
  }
}

void DecodeAhead::decodeWhole(Job& job, FileBlockDecoder& decoder) {
  ByteBuffer out;
  {
    std::lock_guard lock(mutex_);
    out = takeBuffer(job.expected);
  }
  std::size_t reached = 0;
  job.ok = decoder.decode(job.block.data(), job.block.size(), job.expected, out, reached);
  job.whole = true;
  if (job.ok) {
    job.reached = reached;
    job.wholeBytes = std::move(out);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    keep(std::move(out));
  }
  // How far a damaged block got is told as the one-thread unpacker, which
  // decodes through a window, tells it: one buffer of the announced length
  // may not even be allocated for a forged length, and the message must not
  // depend on the thread count.
  ByteBuffer window;
  decoder.decodeTo(job.block.data(), job.block.size(), job.expected, window,
                   [](const std::uint8_t*, std::size_t) {}, reached);
  job.reached = reached;
}

void DecodeAhead::plan(Job& job, FileBlockDecoder& decoder) {
  try {
    decoder.decipher(job.block.data(), job.block.size());
    if (job.expected >= kSplitFrom && mapBzip2Stream(job.block.data(), job.block.size(), job.map) &&
        job.map.blocks.size() > 1) {
      const std::size_t n = job.map.blocks.size();
      job.pieces.resize(n);
      job.pieceSizes.assign(n, 0);
      job.pieceState.assign(n, 0);
      {
        std::lock_guard lock(mutex_);
        job.piecesLeft = n;
        job.split = true;
        for (std::size_t p = 0; p < n; ++p) tasks_.push({job.sequence << 32 | (p + 1), &job, static_cast<int>(p)});
      }
      wake_.notify_all();
      finished_.notify_all();
      return;
    }
    decodeWhole(job, decoder);
  } catch (...) {
    job.error = std::current_exception();
  }
  complete(job);
}

void DecodeAhead::decodePiece(Job& job, int piece, FileBlockDecoder& decoder, std::vector<std::uint8_t>& scratch) {
  const auto p = static_cast<std::size_t>(piece);
  // Many blocks give more than the symbols they hold, their runs expanded;
  // sized for the file's average block and a quarter more, few buffers are
  // grown and copied. A forged length in the pack would raise the average:
  // the guess stays within four blocks' worth.
  const std::size_t least = blockSymbols(job.map.levelDigit) + 4096;
  const std::size_t average = job.expected / job.map.blocks.size();
  const std::size_t guess = std::min({job.expected, std::max(least, average + average / 4), 4 * least});
  ByteBuffer out;
  {
    std::lock_guard lock(mutex_);
    out = takeBuffer(guess);
  }
  bool ok = false;
  try {
    standaloneBlockStream(job.block.data(), job.map, p, scratch);
    DecompressBlock(scratch.data(), scratch.size(), guess, maxBlockOutput(job.map.levelDigit), out, &decoder.memory());
    ok = true;
  } catch (...) {
    // Decoded again as a whole below, which finds the fault the same way
    // decoding on one thread does.
  }
  bool last = false;
  {
    std::lock_guard lock(mutex_);
    job.pieceSizes[p] = out.size();
    job.pieceState[p] = ok ? 1 : 2;
    if (ok) job.pieces[p] = std::move(out);
    else keep(std::move(out));
    last = --job.piecesLeft == 0;
  }
  finished_.notify_all();
  if (last) finishPieces(job, decoder);
}

void DecodeAhead::finishPieces(Job& job, FileBlockDecoder& decoder) {
  try {
    bool good = std::all_of(job.pieceState.begin(), job.pieceState.end(), [](char s) { return s == 1; });
    std::size_t total = 0;
    std::vector<std::uint32_t> crcs;
    for (const std::size_t size : job.pieceSizes) total += size;
    for (const auto& block : job.map.blocks) crcs.push_back(block.crc);
    // The marks were found by pattern; only a whole that checks out stands.
    good = good && combineBlockCrcs(crcs) == job.map.combinedCrc && total == job.expected;
    if (good) {
      job.ok = true;
      job.reached = total;
    } else {
      decodeWhole(job, decoder);
    }
  } catch (...) {
    job.error = std::current_exception();
  }
  complete(job);
}

void DecodeAhead::complete(Job& job) {
  {
    std::lock_guard lock(mutex_);
    keep(std::move(job.block));
    job.map.blocks.clear();
    job.done = true;
  }
  finished_.notify_all();
}

}  // namespace hx::pack
