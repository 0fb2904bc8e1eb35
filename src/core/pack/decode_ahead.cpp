#include "pack/decode_ahead.h"

#include <algorithm>
#include <stdexcept>

#include "pack/block_decompression.h"
#include "pack/bzip2_blocks.h"
#include "pack/file_block_decoder.h"

namespace hx::pack {
namespace {

// A file this large is worth decoding by its bzip2 blocks on several cores.
constexpr std::size_t kSplitFrom = std::size_t{1} << 20;

}  // namespace

struct DecodeAhead::Job {
  std::size_t entry = 0;
  std::uint64_t sequence = 0;
  std::size_t expected = 0;
  std::size_t cost = 0;
  std::int32_t blockSize = 0;
  ByteBuffer block;
  Bzip2StreamMap map;
  std::vector<char> pieceOk;
  std::size_t piecesLeft = 0;  // under the mutex
  DecodedBlock result;
  bool done = false;  // under the mutex once the job is handed to the workers
};

DecodeAhead::DecodeAhead(PackReader& reader, unsigned threads, std::size_t budgetBytes)
    : reader_(reader), budget_(budgetBytes) {
  const auto& entries = reader.entries();
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].isFolder() && entries[i].blockSize >= 1) files_.push_back(i);
  // Set up in this thread, where a failure can be reported.
  std::vector<std::unique_ptr<FileBlockDecoder>> decoders;
  for (unsigned i = 0; i < std::max(threads, 1u); ++i)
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

void DecodeAhead::readAhead() {
  const auto& entries = reader_.entries();
  while (!readFailed_ && nextToRead_ < files_.size()) {
    const FileEntry& entry = entries[files_[nextToRead_]];
    const std::size_t cost = static_cast<std::size_t>(entry.blockSize) + static_cast<std::size_t>(entry.unpackedSize);
    if (!ahead_.empty() && aheadBytes_ + cost > budget_) break;
    auto job = std::make_unique<Job>();
    job->entry = files_[nextToRead_];
    job->sequence = nextToRead_;
    job->expected = static_cast<std::size_t>(entry.unpackedSize);
    job->cost = cost;
    job->blockSize = entry.blockSize;
    try {
      reader_.readRawBlock(entry, job->block);
    } catch (...) {
      // Reported when this file's turn comes, as reading it then would have.
      job->result.error = std::current_exception();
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

DecodedBlock DecodeAhead::take(std::size_t index, const std::function<void()>& whileWaiting,
                               std::chrono::milliseconds interval) {
  readAhead();
  if (ahead_.empty() || ahead_.front()->entry != index)
    throw std::logic_error("DecodeAhead: blocks are taken in table order");
  Job& job = *ahead_.front();
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (finished_.wait_for(lock, interval, [&] { return job.done; })) break;
    }
    if (whileWaiting) whileWaiting();
  }
  DecodedBlock out = std::move(job.result);
  aheadBytes_ -= job.cost;
  ahead_.pop_front();
  readAhead();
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
    if (task.piece < 0) {
      plan(*task.job, decoder);
    } else {
      decodePiece(*task.job, task.piece, scratch);
    }
  }
}

void DecodeAhead::decodeWhole(Job& job) {
  DecodedBlock& r = job.result;
  r.pieces.assign(1, ByteBuffer());
  r.ok = FileBlockDecoder::decode(job.block.data(), job.block.size(), job.expected, r.pieces[0], r.reached);
  if (!r.ok) r.pieces.clear();
}

void DecodeAhead::plan(Job& job, FileBlockDecoder& decoder) {
  try {
    decoder.decipher(job.block.data(), job.block.size());
    if (job.expected >= kSplitFrom && mapBzip2Stream(job.block.data(), job.block.size(), job.map) &&
        job.map.blocks.size() > 1) {
      const std::size_t n = job.map.blocks.size();
      job.result.pieces.resize(n);
      job.pieceOk.assign(n, 0);
      {
        std::lock_guard lock(mutex_);
        job.piecesLeft = n;
        for (std::size_t p = 0; p < n; ++p) tasks_.push({job.sequence << 32 | (p + 1), &job, static_cast<int>(p)});
      }
      wake_.notify_all();
      return;
    }
    decodeWhole(job);
  } catch (...) {
    job.result.error = std::current_exception();
  }
  complete(job);
}

void DecodeAhead::decodePiece(Job& job, int piece, std::vector<std::uint8_t>& scratch) {
  const auto p = static_cast<std::size_t>(piece);
  try {
    standaloneBlockStream(job.block.data(), job.map, p, scratch);
    const std::size_t level = job.map.levelDigit - '0';
    const std::size_t guess = std::min(job.expected, level * 100000 + 4096);
    DecompressBlock(scratch.data(), scratch.size(), guess, maxBlockOutput(job.map.levelDigit), job.result.pieces[p]);
    job.pieceOk[p] = 1;
  } catch (...) {
    // Decoded again as a whole below, which finds the fault the same way
    // decoding on one thread does.
  }
  bool last = false;
  {
    std::lock_guard lock(mutex_);
    last = --job.piecesLeft == 0;
  }
  if (last) finishPieces(job);
}

void DecodeAhead::finishPieces(Job& job) {
  try {
    bool good = std::all_of(job.pieceOk.begin(), job.pieceOk.end(), [](char ok) { return ok != 0; });
    std::size_t total = 0;
    std::vector<std::uint32_t> crcs;
    for (const auto& piece : job.result.pieces) total += piece.size();
    for (const auto& block : job.map.blocks) crcs.push_back(block.crc);
    // The marks were found by pattern; only a whole that checks out stands.
    good = good && combineBlockCrcs(crcs) == job.map.combinedCrc && total == job.expected;
    if (good) {
      job.result.ok = true;
      job.result.reached = total;
    } else {
      decodeWhole(job);
    }
  } catch (...) {
    job.result.error = std::current_exception();
  }
  complete(job);
}

void DecodeAhead::complete(Job& job) {
  job.block = ByteBuffer();
  job.map.blocks.clear();
  {
    std::lock_guard lock(mutex_);
    job.done = true;
  }
  finished_.notify_all();
}

}  // namespace hx::pack
