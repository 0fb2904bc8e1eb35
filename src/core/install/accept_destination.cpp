/*
 * Takes the destination from the choices into DestDir, tests it against the destination rules,
 * makes the folder where it is missing and registers the product in it. One routine serves two
 * entries: AcceptDestination asks before making a folder, TakeCheckedDestination relies on the
 * answer CheckDestination already got, so CheckDestination has to come first.
 */
#include "install/accept_destination.h"

#include <string>
#include <vector>

#include "install/destination_rules.h"
#include "install/kept_uninstaller.h"
#include "install/messages.h"
#include "install/product_registration.h"
#include "util/best_effort.h"
#include "util/text.h"

namespace hx::install {
namespace {

using platform::Answer;
using platform::BoxKind;
using platform::Buttons;

// A creation that failed half-way leaves nothing behind: the user stays on
// the page and setup has recorded nothing yet.
void removeFolders(platform::FileSystem& files, const std::vector<std::string>& folders) {
  // Parents come first in the list and a folder must be empty to be removed, so the walk goes
  // backwards: of C:\A and C:\A\B, B goes first.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    BestEffort([&] { files.removeFolder(text::withoutTrailingBackslash(*it)); });
}

enum class Creation { Ask, Agreed };

bool checkDestination(InstallContext& context) {
  // DestDir is set before the test, so after a refusal it still holds the refused path.
  context.state.DestDir = context.choices.destination;
  const std::string& dest = context.state.DestDir;
  if (const auto refusal = DestinationRefusal(dest, WindowsFolder(context.platform.system))) {
    context.platform.boxes.show(BoxKind::Information, *refusal, Buttons::Ok);
    return false;
  }
  return true;
}

bool acceptDestination(InstallContext& context, Creation creation) {
  auto& files = context.platform.files;
  auto& boxes = context.platform.boxes;
  if (!checkDestination(context)) return false;
  const std::string& dest = context.state.DestDir;
  WaitForEndedUninstall(context.platform, dest);
  bool created = false;
  std::vector<std::string> missing;
  if (!files.folderExists(dest)) {
    if (creation == Creation::Ask &&
        boxes.show(BoxKind::Confirmation, kCreateFolderQuestion, Buttons::YesCancel) != Answer::Yes)
      return false;
    // Must be asked before the creation: afterwards these folders exist and cannot be told from
    // those that were there already.
    missing = files.missingFolders(dest);
    try {
      if (!files.createFolderPath(dest)) {
        removeFolders(files, missing);
        boxes.show(BoxKind::Information, CannotCreateDirectory(dest), Buttons::Ok);
        return false;
      }
    } catch (const std::exception&) {
      removeFolders(files, missing);
      boxes.show(BoxKind::Plain, kCreateFolderRaised, Buttons::Ok);
      return false;
    }
    created = true;
  }
  // Stands outside the try block, so its errors reach the caller rather than being shown as a
  // folder that could not be made.
  RegisterProduct(context, created);
  if (created && context.confirmed) context.confirmed->foldersOnTheWay = missing;
  return true;
}

}  // namespace

bool AcceptDestination(InstallContext& context) { return acceptDestination(context, Creation::Ask); }

bool CheckDestination(InstallContext& context) {
  if (!checkDestination(context)) return false;
  if (context.platform.files.folderExists(context.state.DestDir)) return true;
  return context.platform.boxes.show(BoxKind::Confirmation, kCreateFolderQuestion, Buttons::YesCancel) ==
         Answer::Yes;
}

bool TakeCheckedDestination(InstallContext& context) { return acceptDestination(context, Creation::Agreed); }

}  // namespace hx::install
