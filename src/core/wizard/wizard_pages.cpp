#include "wizard/wizard_pages.h"

#include "util/text.h"

namespace hx::wizard {
namespace {

bool contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

TWizardPages InitPages(const setup::TSetupSettings& element0) {
  const std::string next = "&Next >", back = "< &Back", cancel = "&Cancel";
  return {{
      {"Welcome", PageFocus::None, next, back, cancel, true},
      {"Software license agreement", PageFocus::Next, "&Accept", back, "&Decline", true},
      {"Products list", PageFocus::None, next, back, cancel, element0.MultipleProducts},
      {"Destination folder", PageFocus::None, next, back, cancel, true},
      {"Development Enviroments", PageFocus::None, next, back, cancel, !element0.NoLibFiles},
      {"Setup complete", PageFocus::None, "&Finish", back, cancel, true},
  }};
}

std::string SetupTitleSuffix(const std::vector<std::string>& items) {
  if (items.size() == 1) return " for " + items.front();
  bool delphi = false, builder = false;
  for (const auto& item : items) {
    delphi = delphi || contains(item, "Delphi");
    builder = builder || contains(item, "Builder");
  }
  if (delphi && !builder) return " for Delphi";
  if (builder && !delphi) return " for C++ Builder";
  return " for Delphi and C++ Builder";
}

std::string ReplacePlaceholder(const std::string& source, const std::string& placeholder, const std::string& value) {
  if (placeholder.empty()) return source;
  const std::string upperSource = text::upperAscii(source), upperPlaceholder = text::upperAscii(placeholder);
  std::string result;
  std::size_t from = 0;
  for (std::size_t at; (at = upperSource.find(upperPlaceholder, from)) != std::string::npos;
       from = at + placeholder.size())
    result.append(source, from, at - from).append(value);
  return result.append(source, from);
}

HelpCheckBox HelpCheckBoxFor(const std::string& installHelpIntoIDE, bool multipleProducts) {
  if (multipleProducts || text::equalsNoCase(installHelpIntoIDE, "prompt")) return {true, true};
  return {false, text::equalsNoCase(installHelpIntoIDE, "yes")};
}

}  // namespace hx::wizard
