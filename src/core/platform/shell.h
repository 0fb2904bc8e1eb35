// Starting programs and documents through the shell's "Open" operation.
#pragma once

#include <cstdint>
#include <string>

namespace hx::platform {

enum class ShowWindow { Hidden, Normal };

class Shell {
 public:
  virtual ~Shell() = default;
  // Does not wait; true when the shell reports success. `owner` is an opaque
  // window handle value, 0 for none.
  virtual bool open(const std::string& file, const std::string& parameters,
                    const std::string& folder, ShowWindow show, std::uintptr_t owner = 0) = 0;
};

}  // namespace hx::platform
