/*
 * Reads, steps up and writes back the number of installations that use a shared file. CountedUp
 * only computes and returns a bare number, so the asText flag from the read has to be carried to
 * the write for the value to keep its type.
 */
#include "uninstlog/shared_count.h"

#include "platform/error.h"
#include "uninstlog/uUninstallConst.h"

namespace hx::uninstlog {
namespace {

constexpr auto kMachine = platform::RootKey::LocalMachine;

std::optional<std::uint32_t> decimal(const std::string& text) {
  // Ten digits are enough for 4294967295 and cannot wrap the 64-bit sum: 9999999999 is accumulated
  // intact, then refused by the range check below.
  if (text.empty() || text.size() > 10) return std::nullopt;
  std::uint64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

}  // namespace

std::optional<StoredCount> ReadSharedCount(const SharedCount& count) {
  try {
    const auto number = count.registry.readDword(kMachine, kSharedDllsKey, count.name);
    if (!number) return std::nullopt;
    return StoredCount{*number, false};
  } catch (const platform::PlatformError&) {
    // Not a DWORD: a count written as text is still a count.
    const auto text = count.registry.readString(kMachine, kSharedDllsKey, count.name);
    // Rethrows the error of the DWORD read, not a new one about the text.
    if (!text) throw;
    const auto number = decimal(*text);
    if (!number) throw;
    return StoredCount{*number, true};
  }
}

void WriteSharedCount(const SharedCount& count, const StoredCount& value) {
  if (value.asText)
    count.registry.writeString(kMachine, kSharedDllsKey, count.name, std::to_string(value.number));
  else
    count.registry.writeDword(kMachine, kSharedDllsKey, count.name, value.number);
}

std::uint32_t CountedUp(const std::optional<StoredCount>& before, bool fileExisted) {
  const std::uint32_t users = before ? before->number : 0;
  // Adding one to 0xFFFFFFFF would wrap to 0.
  if (users == kPermanentCount) return users;
  if (users == 0) return fileExisted ? 2u : 1u;
  return users + 1;
}

}  // namespace hx::uninstlog
