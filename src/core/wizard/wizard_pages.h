// The wizard's pages as a table: title, buttons, whether a page takes part,
// and the captions before their placeholders are replaced.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "setup/setup_settings.h"

namespace hx::wizard {

// The order is the page flow: GoToPage adds or subtracts 1 and treats pgWelcome and pgEnd as the
// two limits. A new page goes between them, with its row in InitPages at the same position;
// kPageCount then sizes the table.
enum PageIndex { pgWelcome, pgAgreement, pgProductList, pgConfig, pgEnviroments, pgEnd, kPageCount };

// Where the focus goes when a page opens; the agreement page is the one that asks for Next.
enum class PageFocus { None, Next };

// InitPages fills the rows by position, so changing the order of these fields changes what its
// strings mean.
struct TWizardPage {
  std::string Caption;
  PageFocus ActiveControl = PageFocus::None;
  std::string NextCaption;
  std::string BackCaption;
  std::string CancelCaption;
  // A page that is not shown is passed over, yet its check still runs on the way forwards.
  bool Shown = true;
};

using TWizardPages = std::array<TWizardPage, kPageCount>;

// The page table, its Shown column taken from element 0.
TWizardPages InitPages(const setup::TSetupSettings& element0);

// The captions of the wizard's labels before the placeholders are replaced.
namespace texts {
// Placeholders are replaced just in the labels that replacePlaceholders lists; one put into
// another caption would appear as written.
inline constexpr const char* lbTitle = "This program installs <#ProductName> on your computer.";
inline constexpr const char* lbReplacing =
    "If you are replacing an existing version of <#ProductName>, please remove all files and the package of the "
    "prior version.";
inline constexpr const char* lbHint1 =
    "It is strongly recommended that you exit all Windows programs before running this Setup. If you need to close "
    "any programs, click Cancel to quit Setup, close your programs and then run Setup again.";
inline constexpr const char* lbHint2 = "Click Next to continue with the installation.";
inline constexpr const char* Label3 =
    "Please read the following License Agreement carefully. Use the scroll bar to view the rest of the agreement.";
inline constexpr const char* lbAgreement =
    "Do you accept all the terms and conditions of the above License Agreement? If you choose Decline, Setup will "
    "close. To install <#ProductName>, you must accept this Agreement.";
inline constexpr const char* Label7 = "Please select the products to install.";
inline constexpr const char* gbProducts = "Products list: ";
inline constexpr const char* gbDescription = "Description: ";
// The one caption with <#DefaultDir>, which is replaced for this label alone.
inline constexpr const char* lbDestFolder =
    "Choose the folder you want to install <#ProductName> to. It is recommended that you click Browse, select a "
    "folder and Setup will then create a new folder called <#DefaultDir> there. You may edit the folder name in the "
    "edit field below.";
inline constexpr const char* btnDirSearch = "Browse";
inline constexpr const char* lbEnviroment =
    "Please, select which Borland enviroment you will be using with <#ProductName>";
inline constexpr const char* cbInstallIntoIDE = "Install package(s) into IDE";
inline constexpr const char* lbHint3 = "Setup has finished copying files to your computer.";
inline constexpr const char* Label9 = "Click Finish to complete Setup.";
// Visibility and tick of this box come from the prepared run's help data.
inline constexpr const char* cbHelp = "Install help files into IDE";
inline constexpr const char* cbReadme = "Open the README file";
// This box is hidden when setup offers several products.
inline constexpr const char* cbHistory = "Open the HISTORY file";
}  // namespace texts

}  // namespace hx::wizard
