#include "uninstlog/per_user_places.h"

#include <string_view>

#include "util/text.h"

namespace hx::uninstlog {

std::string ProductFolderName(const std::string& productName) {
  std::string name;
  for (const char c : productName)
    name += (static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
                ? '_'
                : c;
  // Windows drops trailing dots and blanks from a folder's name.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.empty()) name = "_";
  return name;
}

std::string PerUserStepFolder(const std::string& commonFiles, const std::string& folderName) {
  return text::withTrailingBackslash(commonFiles) + kPublisherFolder + "\\PerUser\\" + folderName + "\\";
}

std::string PerUserLogFolder(const std::string& userData, const std::string& folderName) {
  return text::withTrailingBackslash(userData) + kPublisherFolder + "\\" + folderName + "\\";
}

std::string ActiveSetupKey(const std::string& folderName) {
  return std::string(kActiveSetupKey) + "\\HalvexSoftware." + folderName;
}

std::string PerUserStubPath(const std::string& stepFolder) {
  return "\"" + text::withTrailingBackslash(stepFolder) + "uninstall.exe\" " + kPerUserSwitch;
}

std::string NextActiveSetupVersion(const std::string& current) {
  constexpr std::string_view kPrefix = "1,0,0,";
  std::uint32_t number = 0;
  if (current.starts_with(kPrefix) && text::parseDword(current.substr(kPrefix.size()), number) &&
      number < 0xFFFFu)
    return std::string(kPrefix) + std::to_string(number + 1);
  return std::string(kPrefix) + "1";
}

}  // namespace hx::uninstlog
