// A stream that passes everything written to it through Host::shown on its
// way to another stream: for reports whose lines name platform paths, written
// by code that knows nothing of the host. The code pages are 8-bit and shown
// works byte by byte, so any split of the text gives the same result.
#pragma once

#include <ostream>
#include <streambuf>
#include <string_view>

#include "host.h"

namespace hx::setupkit {

class ShownOutput : public std::ostream {
 public:
  ShownOutput(const Host& host, std::ostream& target) : std::ostream(nullptr), buffer_(host, target) {
    rdbuf(&buffer_);
  }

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
      target_ << host_.shown(std::string_view(s, static_cast<std::size_t>(n)));
      return target_ ? n : 0;
    }
    int sync() override { return target_.flush() ? 0 : -1; }

   private:
    const Host& host_;
    std::ostream& target_;
  };
  Buffer buffer_;
};

}  // namespace hx::setupkit
