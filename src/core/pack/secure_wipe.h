// Overwriting key material so that the compiler cannot drop the stores.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hx::pack {

inline void secureFill(void* p, std::uint8_t value, std::size_t n) {
  volatile auto* bytes = static_cast<volatile std::uint8_t*>(p);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = value;
}

inline void secureWipe(void* p, std::size_t n) { secureFill(p, 0, n); }

}  // namespace hx::pack
