/*
 * Fills the page table in PageIndex order, because the wizard uses those values as row numbers.
 * The product page needs MultipleProducts and the environments page needs NoLibFiles to be off;
 * the other pages are always shown.
 */
#include "wizard/wizard_pages.h"

namespace hx::wizard {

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

}  // namespace hx::wizard
