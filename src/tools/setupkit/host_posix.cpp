#include "host.h"

#include <filesystem>

#include "posix_platform.h"
#include "util/code_page.h"

namespace hx::setupkit {
namespace {

constexpr int kDefaultCodePage = 1252;

}  // namespace

struct Host::Services {
  Services(int codePage, bool strictNames) : posix({codePage, strictNames}), codePage(codePage) {}
  posix::PosixPlatform posix;
  text::CodePage codePage;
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
  return services_->posix.files.fromHost(std::filesystem::absolute(path).lexically_normal().string());
}

// Platform paths here are host paths with backslashes in the pack's code
// page; no other backslash reaches a message.
std::string Host::shown(std::string_view text) const {
  std::string out = services_->codePage.toUtf8(text);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace hx::setupkit
