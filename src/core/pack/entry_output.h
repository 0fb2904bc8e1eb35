// Where the unpacker puts one file entry's decoded bytes. A repair or a
// reinstallation of the same release writes every file over an identical
// one; moving each aside, writing it anew and deleting the kept copy at the
// end costs a reinstallation more than the first installation did. So where
// the recorder allows it and a file of the entry's length is there, the
// bytes are first compared with it: a file that holds them already stays as
// it is, untouched, and is recorded as the installation's. At the first
// byte that differs the file is replaced as usual, the bytes that matched
// taken from what was read of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "pack/change_recorder.h"
#include "pack/inst_file_stream.h"
#include "pack/pack_format.h"
#include "platform/file_system.h"

namespace hx::pack {

class EntryOutput {
 public:
  // Files up to this length are compared; a longer one is written anew
  // (read whole, it would cost its size in memory).
  static constexpr std::int64_t kLongestCompared = 1 << 20;

  // Makes the target ready for the entry: compared with, or created empty
  // (a file in the way told to the recorder, moved aside or deleted).
  // `recorder` is null unless the changes are recorded.
  EntryOutput(platform::FileSystem& files, ChangeRecorder* recorder, bool logChanges, const std::string& target,
              const FileEntry& entry);

  // The next decoded bytes of the entry.
  void write(const std::uint8_t* data, std::size_t length);
  // Decoding begins again from the entry's first byte: what was written
  // goes, the file stays empty until it is written again.
  void restart();
  // Every byte was decoded: a file that held them all stays as it was.
  void finish();
  // The file written is closed, or the compared one let go, now.
  void close();

  // Whether something was written to the target (not only compared).
  bool wrote() const { return wrote_; }

 private:
  void create(bool there);
  // The bytes differ from the file's (or it is shorter): it is replaced,
  // starting with the `matched` bytes that were the same.
  void replace();
  platform::File& file() { return anew_ ? *anew_ : stream_->file(); }

  platform::FileSystem& files_;
  ChangeRecorder* recorder_;
  bool logChanges_;
  std::string target_;
  // While comparing: the file that is there, held exclusively, and its bytes.
  std::unique_ptr<platform::File> existing_;
  std::string existingBytes_;
  std::size_t matched_ = 0;
  std::optional<TInstFileStream> stream_;
  std::unique_ptr<platform::File> anew_;  // the target opened again, empty
  bool wrote_ = false;
};

}  // namespace hx::pack
