#include "install/destination_rules.h"

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "install/messages.h"
#include "util/text.h"

namespace hx::install {
namespace {

bool isSlash(char c) { return c == '\\' || c == '/'; }

// \\?\ and \\.\ hand the rest of the path to Windows unchecked or open a
// device; Windows reads forward slashes there as backslashes.
std::optional<std::string> devicePrefix(const std::string& path) {
  if (path.size() >= 4 && isSlash(path[0]) && isSlash(path[1]) && (path[2] == '?' || path[2] == '.') &&
      isSlash(path[3]))
    return path.substr(0, 4);
  return std::nullopt;
}

// Windows opens the device for such a name in any folder, whatever follows
// its first dot and however its letters are written.
bool isReservedDeviceName(const std::string& name) {
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  base = text::upperAscii(base);
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const auto device : kDevices)
    if (base == device) return true;
  if (base.size() != 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0)) return false;
  // The superscript digits are those of the western ANSI code page, which
  // Windows takes for port numbers too.
  return std::string_view("0123456789\xB9\xB2\xB3").find(base[3]) != std::string_view::npos;
}

// What makes one name of the path unusable. The uninstaller finds its folder
// as Windows writes it, so a name Windows would change is refused as well as
// one it would not take.
std::optional<std::string> nameRefusal(const std::string& path, const std::string& name) {
  if (name.empty()) return EmptyNameRefused(path);
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return ControlCharacterRefused(path);
    if (std::string_view("<>:\"/|?*").find(c) != std::string_view::npos) return ForbiddenCharacterRefused(path, c);
  }
  if (name == "." || name == "..") return DotPartRefused(path, name);
  if (name.back() == '.') return TrailingDotRefused(path, name);
  if (name.back() == ' ') return TrailingSpaceRefused(path, name);
  if (isReservedDeviceName(name)) return ReservedNameRefused(path, name);
  return std::nullopt;
}

}  // namespace

bool IsFullPath(const std::string& path) {
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\')
    return true;
  if (path.size() < 5 || path[0] != '\\' || path[1] != '\\') return false;
  const auto serverEnd = path.find('\\', 2);
  if (serverEnd == std::string::npos || serverEnd == 2) return false;
  const auto shareEnd = path.find('\\', serverEnd + 1);
  return (shareEnd == std::string::npos ? path.size() : shareEnd) > serverEnd + 1;
}

std::string WindowsFolder(const std::string& systemFolder) {
  const std::string folder = text::withoutTrailingBackslash(systemFolder);
  const auto parentEnd = folder.rfind('\\');
  return parentEnd == std::string::npos ? std::string() : folder.substr(0, parentEnd + 1);
}

std::string WindowsFolder(platform::System& system) { return WindowsFolder(system.systemFolder()); }

std::optional<std::string> DestinationRefusal(const std::string& path, const std::string& windowsFolder) {
  if (const auto prefix = devicePrefix(path)) return DevicePathRefused(path, *prefix);
  if (!IsFullPath(path)) return std::string(kNotFullPath);

  // The names after the drive, or the server's and the share's and those
  // after them; one trailing backslash only ends the path.
  const bool onShare = path[0] == '\\';
  std::string names = path.substr(onShare ? 2 : 3);
  if (!names.empty() && names.back() == '\\') names.pop_back();
  const std::vector<std::string> parts = names.empty() ? std::vector<std::string>{} : text::split(names, '\\');
  for (const auto& name : parts)
    if (auto refusal = nameRefusal(path, name)) return refusal;
  // A root holds everything else on the drive or share; the product's files,
  // its log and its uninstaller need a folder of their own.
  if (parts.empty()) return DriveRootRefused(path);
  if (onShare && parts.size() == 2) return ShareRootRefused(path);

  if (!windowsFolder.empty()) {
    const std::string windows = text::withTrailingBackslash(windowsFolder);
    const std::string folder = text::withTrailingBackslash(path);
    if (folder.size() >= windows.size() &&
        text::equalsNoCase(std::string_view(folder).substr(0, windows.size()), windows))
      return WindowsFolderRefused(path, text::withoutTrailingBackslash(windows));
  }
  return std::nullopt;
}

}  // namespace hx::install
