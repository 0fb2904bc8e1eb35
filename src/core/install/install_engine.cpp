#include "install/install_engine.h"

#include "install/help_registration.h"
#include "install/ide_registry_settings.h"
#include "install/pack_placement.h"
#include "install/per_user_deployment.h"
#include "install/product_registration.h"
#include "install/project_files.h"
#include "install/recorded_changes.h"
#include "install/rollback.h"
#include "util/cancelled.h"
#include "util/fatal_error.h"
#include "util/text.h"

namespace hx::install {
namespace {

bool productChecked(const InstallContext& context, int element) {
  const auto& checked = context.choices.productsChecked;
  const auto position = static_cast<std::size_t>(element - 1);
  return position < checked.size() && checked[position];
}

}  // namespace

TFormProgress::TFormProgress(InstallContext& context, ProgressView& view) : context_(context), view_(view) {}

void TFormProgress::RunInstallation() {
  auto& run = context_.runSettings();
  InstallStatus = InstallState::Normal;
  endRequested_ = false;
  cancelRequested_ = false;
  failure_.clear();
  view_.ShowProgress();
  try {
    if (run.MultipleProducts) {
      context_.state.ProductsToInstall = 0;
      for (int j = 1; j <= run.ProductCount; ++j)
        if (productChecked(context_, j)) ++context_.state.ProductsToInstall;
      int ordinal = 0;
      for (int j = 1; j <= run.ProductCount; ++j) {
        if (!productChecked(context_, j)) continue;
        context_.Settings = context_.state.SetupSettings.at(j);
        context_.state.DestDir = ProductFolder(context_, context_.Settings);
        InstallProduct(ordinal++);
      }
    } else {
      context_.state.ProductsToInstall = 1;
      context_.Settings = run;
      InstallProduct(0);
    }
    context_.state.DestDir = context_.choices.destination;
    // The set's own documents beside its products; its history is theirs.
    if (run.MultipleProducts) CopyProductDocuments(context_, true, true, false);
    // Last: no logon may run the step for an installation still going on.
    if (PerUserDeploymentWanted(context_)) RegisterPerUserStep(context_);
    RecordEstimatedSize(context_);
    // Complete: nothing of it will be taken back any more, and what the
    // Finish page writes over is the uninstaller's to give back.
    if (context_.confirmed) context_.confirmed->backup.reset();
    InstallStatus = InstallState::Normal;
    FormClose();
  } catch (const Cancelled&) {
    InstallStatus = InstallState::Cancelled;
    endRequested_ = true;
    RollBack();
    view_.CloseProgress();
  } catch (const std::exception& e) {
    // Whatever step failed, setup ends with the message, having taken back
    // what the run did.
    const std::string message = e.what();
    RollBack();
    view_.CloseProgress();
    Fatal(message);
  }
}

void TFormProgress::ShowRemoving(const std::string& release) {
  if (!removing_) view_.ShowProgress();
  removing_ = true;
  view_.ShowRemoving(release);
}

void TFormProgress::EndRemoving() {
  if (removing_) view_.CloseProgress();
  removing_ = false;
}

void TFormProgress::RollBack() {
  view_.ShowUndoing();
  TakeBackConfirmation(context_, TakeBackExtent::WholeRun, [this](int percent) { view_.SetProgress(percent); });
}

void TFormProgress::InstallProduct(int ordinal) {
  auto& dest = context_.state.DestDir;
  if (!context_.state.UninstallLog) throw Error("Log file does not exist");
  if (!RecordedFiles(context_).CreateFolder(dest)) throw FatalError(CannotCreateDirectory(dest));
  StopIfCancelled();

  UnpackHooks hooks;
  hooks.progress = [this](int percent) { view_.SetProgress(percent); };
  hooks.cancelRequested = [this] { return cancelRequested_; };
  try {
    UnpackProductPacks(context_, hooks, ordinal, context_.state.ProductsToInstall);
  } catch (const FatalError&) {
    // Already in setup's own words (a folder or a kept copy it could not make).
    throw;
  } catch (const std::exception& e) {
    // What the pack, the platform or the log raised while unpacking gets the
    // unpacker's closing words; like every failure of the run it ends setup.
    // A Cancel is no failure and passes by this handler.
    throw Error(e.what() + std::string(kPossiblyCorrupted));
  }
  StopIfCancelled();

  if (context_.choices.installIntoIDE) InstallIntoIDEs();
  CopyProductDocuments(context_, true, true, true);
  StopIfCancelled();
  FixDemoProjects(context_);
  FixAllProjects(context_);
  StopIfCancelled();
}

void TFormProgress::InstallIntoIDEs() {
  for (int row = 0; row < setup::kIDECount; ++row) {
    if (!context_.state.IDEs[row].Selected) continue;
    IDERegistrySettings(context_, row);
    CopyLibraryFiles(context_, row);
    StopIfCancelled();
  }
}

void TFormProgress::StopIfCancelled() {
  context_.platform.system.processMessages();
  if (cancelRequested_) throw Cancelled();
}

void TFormProgress::Fatal(const std::string& message) {
  InstallStatus = InstallState::Failed;
  endRequested_ = true;
  failure_ = message;
}

void TFormProgress::CancelBtnClick() {
  if (cancelRequested_) return;
  const auto answer =
      context_.platform.boxes.show(platform::BoxKind::Confirmation, kExitSetupQuestion, platform::Buttons::YesNo);
  if (answer == platform::Answer::Yes)
    cancelRequested_ = true;
  else
    InstallStatus = InstallState::CancelDeclined;
}

bool TFormProgress::FormClose() {
  if (InstallStatus == InstallState::CancelDeclined) {
    InstallStatus = InstallState::Normal;
    return false;
  }
  view_.CloseProgress();
  return true;
}

void TFormProgress::InstallHelpForSelectedIDEs(const setup::TSetupSettings& product) {
  try {
    install::InstallHelpForSelectedIDEs(context_, product);
  } catch (const std::exception& e) {
    Fatal(e.what());
  }
}

}  // namespace hx::install
