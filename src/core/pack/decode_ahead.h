// Decoding a pack's file blocks ahead of the unpacker on worker threads.
// The owning thread reads the blocks (in order, as far ahead as a memory
// budget allows) and takes their contents in table order, a piece at a
// time; the workers decipher and decode them, the bzip2 blocks of a large
// file apart, so that every core helps with one large file as with many
// small ones. While the owning thread has nothing to write it decodes too,
// so that n threads keep n cores busy and no more.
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
#include "pack/file_block_decoder.h"
#include "pack/pack_reader.h"

namespace hx::pack {

// One step through a file's block.
struct DecodedPiece {
  enum class Kind {
    Bytes,    // the next `bytes` of the file
    Again,    // what came so far is void: the whole contents follow anew
    End,      // the file is complete and checked
    Damaged,  // the block does not decode to its length; `reached` as the decoder says
    Failed,   // reading or deciphering the block raised `error`
  };
  Kind kind = Kind::End;
  ByteBuffer bytes;
  std::size_t reached = 0;
  std::exception_ptr error;
};

class DecodeAhead {
 public:
  // `threads` (at least 2) counts the owning thread: threads - 1 workers
  // start at once.
  DecodeAhead(PackReader& reader, unsigned threads, std::size_t budgetBytes = std::size_t{16} << 20);
  // Throws away whatever is still being decoded.
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // The next step through the block of entry `index`, which must be the file
  // with a block next in table order until its End, Damaged or Failed. While
  // nothing is ready this thread decodes, or runs `whileWaiting` every
  // `interval`; whatever that raises ends the wait.
  DecodedPiece next(std::size_t index, const std::function<void()>& whileWaiting,
                    std::chrono::milliseconds interval = std::chrono::milliseconds(40));
  // Bytes that have been written, for decoding into again: fresh memory
  // costs more than the decoding writes into it.
  void giveBack(ByteBuffer&& bytes);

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
  void runTask(const Task& task, FileBlockDecoder& decoder, std::vector<std::uint8_t>& scratch);
  void plan(Job& job, FileBlockDecoder& decoder);
  void decodeWhole(Job& job, FileBlockDecoder& decoder);
  void decodePiece(Job& job, int piece, FileBlockDecoder& decoder, std::vector<std::uint8_t>& scratch);
  void finishPieces(Job& job, FileBlockDecoder& decoder);
  void complete(Job& job);
  // A buffer for `size` bytes from those given back (under the mutex).
  ByteBuffer takeBuffer(std::size_t size);
  void keep(ByteBuffer&& bytes);  // under the mutex
  // The step the front job offers now, if any (under the mutex).
  bool ready(Job& job, DecodedPiece& out);

  PackReader& reader_;
  const std::size_t budget_;
  std::vector<std::size_t> files_;  // entries with a block, in table order
  std::size_t nextToRead_ = 0;
  bool readFailed_ = false;
  std::deque<std::unique_ptr<Job>> ahead_;  // read, not yet taken
  std::size_t aheadBytes_ = 0;
  std::unique_ptr<FileBlockDecoder> ownDecoder_;  // the owning thread's, when it helps
  std::vector<std::uint8_t> ownScratch_;

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::priority_queue<Task> tasks_;
  std::vector<ByteBuffer> spare_;  // given back, most recent last
  std::size_t spareBytes_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace hx::pack
