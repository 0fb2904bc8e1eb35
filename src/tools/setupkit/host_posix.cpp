#include "host.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "posix_platform.h"
#include "shown_paths.h"
#include "util/code_page.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

constexpr int kDefaultCodePage = 1252;

// Valid UTF-8 holding at least one character beyond ASCII. Text in an 8-bit
// code page is almost never that: a letter above 0x7F there is rarely
// followed by exactly the continuation bytes UTF-8 would need.
bool isUtf8BeyondAscii(std::string_view text) {
  bool beyond = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    beyond = beyond || length > 1;
    i += length;
  }
  return beyond;
}

}  // namespace

bool StreamIsTerminal(int stream) { return isatty(stream) != 0; }

struct Host::Services {
  Services(int codePage, bool strictNames) : posix({codePage, strictNames}), codePage(codePage) {}
  posix::PosixPlatform posix;
  text::CodePage codePage;
  std::vector<std::string> knownPaths;  // every path platformPath gave
};

Host::Host(int codePage, bool strictNames)
    : services_(std::make_unique<Services>(codePage == 0 ? kDefaultCodePage : codePage, strictNames)) {}

Host::~Host() = default;

platform::Platform& Host::platform() { return services_->posix.platform; }

bool Host::hasRegistry() const { return false; }

std::string Host::platformPath(const std::string& argument) {
  std::string path = argument;
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string platform =
      services_->posix.files.fromHost(std::filesystem::absolute(path).lexically_normal().string());
  services_->knownPaths.push_back(text::withoutTrailingBackslash(platform));
  return platform;
}

// Platform paths here are host paths with backslashes, in the pack's code
// page. The one text in the host's own UTF-8 is a host name the code page
// cannot hold, quoted in its refusal: converting it again would garble it.
std::string Host::shown(std::string_view text) const {
  const std::string slashed = slashedPaths(text, services_->knownPaths);
  return isUtf8BeyondAscii(slashed) ? slashed : services_->codePage.toUtf8(slashed);
}

std::string Host::shownPath(std::string_view path) const {
  std::string out = isUtf8BeyondAscii(path) ? std::string(path) : services_->codePage.toUtf8(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace hx::setupkit
