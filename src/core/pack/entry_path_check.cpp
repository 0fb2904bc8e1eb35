/*
 * Vets the path and then the name of one pack entry as text alone, without asking the file system.
 * The scan splits the text at either slash and tests each component by itself; the first rule
 * broken supplies the words that end up in the raised error, and an empty reason means accepted.
 */
#include "pack/entry_path_check.h"

#include <array>

#include "platform/error.h"
#include "util/text.h"

namespace hx::pack {
namespace {

// Windows opens a device, not a file, for these names with any extension.
bool isDeviceName(std::string_view component) {
  // Only the part before the first dot counts, less its trailing spaces: "nul .txt" becomes "NUL "
  // and then "NUL".
  std::string base = text::upperAscii(component.substr(0, component.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  static constexpr std::array<std::string_view, 6> kPlain = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (auto name : kPlain)
    if (base == name) return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         base[3] >= '0' && base[3] <= '9';
}

// Windows drops trailing dots and spaces, so "..." and ". ." reach the parent too.
bool isDotsOnly(std::string_view component) {
  bool dot = false;
  for (char c : component) {
    if (c == '.') dot = true;
    else if (c != ' ') return false;
  }
  // A lone "." stays in the same folder and passes; ". " does not.
  return dot && component != ".";
}

}  // namespace

std::string unsafePathReason(std::string_view path) {
  if (path.empty()) return {};
  if (path.find(':') != std::string_view::npos) return "it names a drive or a stream";
  if (path.front() == '\\' || path.front() == '/') return "it is an absolute path";
  std::size_t start = 0;
  // The bound includes size(), so a closing separator yields one last empty component, which
  // passes as doubled separators do.
  while (start <= path.size()) {
    const std::size_t end = path.find_first_of("\\/", start);
    const std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (isDotsOnly(part)) return "it leads out of its folder";
    if (!part.empty() && isDeviceName(part)) return "it names a device";
    for (unsigned char c : part)
      if (c < 32) return "it contains a control character";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

void checkEntryPath(const FileEntry& entry) {
  std::string reason = unsafePathReason(entry.path);
  if (reason.empty()) reason = unsafePathReason(entry.name);
  // A folder may come without a name, a file may not.
  if (reason.empty() && !entry.isFolder() && entry.name.empty()) reason = "it has no name";
  if (reason.empty()) return;
  throw hx::Error("UnpackArchive: refused entry \"" + entry.displayPath() + "\": " + reason + ".");
}

}  // namespace hx::pack
