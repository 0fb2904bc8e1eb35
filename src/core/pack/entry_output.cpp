#include "pack/entry_output.h"

#include <cstring>
#include <exception>

namespace hx::pack {

EntryOutput::EntryOutput(platform::FileSystem& files, ChangeRecorder* recorder, bool logChanges,
                         const std::string& target, const FileEntry& entry)
    : files_(files), recorder_(recorder), logChanges_(logChanges), target_(target) {
  const bool mayCompare = logChanges && recorder && entry.blockSize >= 1 && entry.unpackedSize > 0 &&
                          entry.unpackedSize <= kLongestCompared && recorder->MayKeepUnchanged(target);
  if (!mayCompare) {
    create(files.fileExists(target));
    return;
  }
  // One look tells both whether a file is there and its length.
  const auto size = files.fileSize(target);
  if (size && *size == entry.unpackedSize) {
    try {
      // Held exclusively while it is compared, so that nobody changes it
      // meanwhile. A read-only file, or one another program has open, is
      // not opened so, and is replaced as any other.
      auto existing = files.open(target, platform::OpenMode::ReadWrite, platform::Share::Exclusive);
      std::string bytes(static_cast<std::size_t>(*size), '\0');
      existing->readExact(bytes.data(), bytes.size());
      existing_ = std::move(existing);
      existingBytes_ = std::move(bytes);
      return;
    } catch (const std::exception&) {
      // Replaced as if it had not been compared.
    }
  }
  create(size.has_value());
}

void EntryOutput::create(bool there) {
  // Gone once moved aside or deleted; a file that stays (read-only) is
  // cleared and truncated by the stream.
  if (there) there = !(logChanges_ && recorder_->Replacing(target_)) && !files_.deleteFile(target_);
  stream_.emplace(files_, target_, platform::OpenMode::Create, logChanges_, recorder_,
                  there ? TInstFileStream::Target::ToldThere : TInstFileStream::Target::NothingThere);
}

void EntryOutput::replace() {
  existing_.reset();
  const std::string before = std::move(existingBytes_);
  const std::size_t matched = matched_;
  existingBytes_.clear();
  matched_ = 0;
  create(true);
  if (matched == 0) return;
  file().write(before.data(), matched);
  wrote_ = true;
}

void EntryOutput::write(const std::uint8_t* data, std::size_t length) {
  if (existing_) {
    if (length <= existingBytes_.size() - matched_ && std::memcmp(existingBytes_.data() + matched_, data, length) == 0) {
      matched_ += length;
      return;
    }
    replace();
  }
  if (length == 0) return;
  file().write(data, length);
  wrote_ = true;
}

void EntryOutput::restart() {
  if (existing_) {
    matched_ = 0;
    return;
  }
  if (!wrote_) return;
  anew_.reset();
  stream_->close();
  anew_ = files_.open(target_, platform::OpenMode::Create, platform::Share::Exclusive);
  wrote_ = false;
}

void EntryOutput::finish() {
  if (!existing_) return;
  if (matched_ < existingBytes_.size()) {
    // Fewer bytes than the file holds: the file is what was decoded.
    replace();
    return;
  }
  existing_.reset();
  existingBytes_.clear();
  recorder_->KeptUnchanged(target_);
}

void EntryOutput::close() {
  existing_.reset();
  anew_.reset();
  if (stream_) stream_->close();
}

}  // namespace hx::pack
