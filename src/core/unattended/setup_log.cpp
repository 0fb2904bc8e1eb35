#include "unattended/setup_log.h"

#include <string_view>

#include "install/messages.h"
#include "install/product_registration.h"
#include "setup/exit_code.h"
#include "setup/ini_file.h"
#include "setup/startup.h"
#include "util/best_effort.h"

namespace hx::unattended {
namespace {

// A line break becomes one blank, unless a blank stands there already.
std::string oneLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    if (c != '\r' && c != '\n')
      line += c;
    else if (!line.empty() && line.back() != ' ')
      line += ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

SetupLog::SetupLog(platform::FileSystem& files, std::optional<std::string> file)
    : files_(files), file_(std::move(file)) {
  // Run elevated, setup must not write through a link another user left
  // under the name.
  if (file_) BestEffort([&] { files_.writeOwnFile(*file_, ""); });
}

void SetupLog::Line(const std::string& text) {
  if (!file_) return;
  BestEffort([&] {
    if (files_.dropLink(*file_)) files_.append(*file_, oneLine(text) + "\r\n");
  });
}

platform::Answer LogBoxes::show(platform::BoxKind kind, const std::string& text, platform::Buttons buttons) {
  if (kind != platform::BoxKind::Confirmation) log_.Line(text);
  // Nobody can close a program and try again: the run ends.
  if (buttons == platform::Buttons::RetryCancel) return platform::Answer::Cancel;
  return buttons == platform::Buttons::Ok ? platform::Answer::Ok : platform::Answer::Yes;
}

void LoggedProgress::ShowProgress() {
  if (shown_) shown_->ShowProgress();
  SetProgress(0);
}

void LoggedProgress::CloseProgress() {
  if (shown_) shown_->CloseProgress();
}

void LoggedProgress::ShowRemoving(const std::string& release) {
  if (shown_) shown_->ShowRemoving(release);
  log_.Line(install::RemovingRelease(release));
}

void LoggedProgress::SetProgress(int percent) {
  if (shown_) shown_->SetProgress(percent);
  if (percent == last_) return;
  last_ = percent;
  log_.Line(std::to_string(percent) + "%");
}

std::optional<std::string> DefaultLogFile(platform::Platform& platform) {
  std::optional<std::string> file;
  BestEffort([&] {
    const std::string settings = setup::SetupFolder(platform.system.programFile()) + "setup.ini";
    std::string product = setup::IniFile::load(platform.files, settings).ReadString("Main", "ProductName", "");
    // A name a file cannot bear, or none (a line refused before the settings
    // were checked), still gives the log a place.
    for (char& c : product)
      if (static_cast<unsigned char>(c) < 32 || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos)
        c = '_';
    if (product.empty()) product = install::kPublisher;
    file = platform.system.tempFolder() + product + " setup.log";
  });
  return file;
}

int ReportBadCommandLine(platform::Platform& platform, const BadCommandLine& refusal) {
  // The usage keeps its own lines: it is read by the person who typed the line.
  if (refusal.logFile())
    BestEffort([&] { platform.files.writeOwnFile(*refusal.logFile(), refusal.text() + "\r\n"); });
  else if (!refusal.silent())
    platform.boxes.show(platform::BoxKind::Error, refusal.text(), platform::Buttons::Ok);
  return static_cast<int>(setup::SetupExitCode::BadCommandLine);
}

}  // namespace hx::unattended
