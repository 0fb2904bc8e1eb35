// The little of a Windows program's headers that a one-file setup needs:
// where its Authenticode certificate table lies.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/file_system.h"

namespace hx::onefile {

struct CertificateTable {
  std::int64_t offset = 0;  // in the file
  std::int64_t size = 0;
};

// Raises hx::Error (the reason) when `program` is no PE program; nothing
// when it carries no certificate table.
std::optional<CertificateTable> certificateTable(platform::File& program);

}  // namespace hx::onefile
