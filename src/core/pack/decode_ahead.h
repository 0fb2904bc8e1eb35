// Decoding a pack's file blocks ahead of the unpacker on worker threads.
// The owning thread reads the blocks (in order, as far ahead as a memory
// budget allows) and takes their contents in table order; the workers
// decipher and decode them, the bzip2 blocks of a large file apart, so that
// every core helps with one large file as with many small ones.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "pack/byte_buffer.h"
#include "pack/pack_reader.h"

namespace hx::pack {

// What decoding one file's block came to: its contents in consecutive
// pieces, or how far the decoder got, or the error reading the block raised.
struct DecodedBlock {
  std::vector<ByteBuffer> pieces;
  bool ok = false;
  std::size_t reached = 0;
  std::exception_ptr error;
};

class DecodeAhead {
 public:
  // `threads` workers (at least 1) start at once.
  DecodeAhead(PackReader& reader, unsigned threads, std::size_t budgetBytes = std::size_t{64} << 20);
  // Throws away whatever is still being decoded.
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // The block of entry `index`, which must be the next file with a block in
  // table order. While it is not ready, `whileWaiting` runs every `interval`;
  // whatever it raises ends the wait.
  DecodedBlock take(std::size_t index, const std::function<void()>& whileWaiting,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(40));

 private:
  struct Job;
  struct Task {
    std::uint64_t order;  // the job's place in the pack, then the piece's in the job
    Job* job;
    int piece;  // -1: decipher and plan the job
    bool operator<(const Task& other) const { return order > other.order; }
  };

  void stop();
  void readAhead();
  void run(FileBlockDecoder& decoder);
  void plan(Job& job, FileBlockDecoder& decoder);
  void decodeWhole(Job& job);
  void decodePiece(Job& job, int piece, std::vector<std::uint8_t>& scratch);
  void finishPieces(Job& job);
  void complete(Job& job);

  PackReader& reader_;
  const std::size_t budget_;
  std::vector<std::size_t> files_;  // entries with a block, in table order
  std::size_t nextToRead_ = 0;
  bool readFailed_ = false;
  std::deque<std::unique_ptr<Job>> ahead_;  // read, not yet taken
  std::size_t aheadBytes_ = 0;

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::priority_queue<Task> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hx::pack
