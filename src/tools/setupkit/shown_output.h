// A stream that passes everything written to it through Host::shown on its
// way to another stream: for reports whose lines name platform paths, written
// by code that knows nothing of the host. shown tells a path from a switch by
// the whole word around a backslash, so the text goes on a line at a time.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "host.h"

namespace hx::setupkit {

class ShownOutput : public std::ostream {
 public:
  ShownOutput(const Host& host, std::ostream& target) : std::ostream(nullptr), buffer_(host, target) {
    rdbuf(&buffer_);
  }
  ~ShownOutput() override { buffer_.pubsync(); }

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(const Host& host, std::ostream& target) : host_(host), target_(target) {}

   protected:
    int_type overflow(int_type c) override {
      if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
      const char ch = traits_type::to_char_type(c);
      return xsputn(&ch, 1) == 1 ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      pending_.append(s, static_cast<std::size_t>(n));
      const std::size_t lineEnd = pending_.find_last_of("\r\n");
      if (lineEnd != std::string::npos) {
        target_ << host_.shown(std::string_view(pending_).substr(0, lineEnd + 1));
        pending_.erase(0, lineEnd + 1);
      }
      return target_ ? n : 0;
    }
    int sync() override {
      if (!pending_.empty()) target_ << host_.shown(pending_);
      pending_.clear();
      return target_.flush() ? 0 : -1;
    }

   private:
    const Host& host_;
    std::ostream& target_;
    std::string pending_;  // the start of a line not yet ended
  };
  Buffer buffer_;
};

}  // namespace hx::setupkit
