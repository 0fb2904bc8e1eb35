// Where an unattended setup puts what the wizard would show in boxes: the
// /LOG file or the default one, one line per text.
#pragma once

#include <optional>
#include <string>

#include "install/install_engine.h"
#include "platform/file_system.h"
#include "platform/message_boxes.h"
#include "platform/platform.h"
#include "util/bad_command_line.h"

namespace hx::unattended {

class SetupLog {
 public:
  // Without a file every line is dropped. The file starts empty: it tells
  // about this run only.
  SetupLog(platform::FileSystem& files, std::optional<std::string> file);
  // `text` on one line: its line breaks become blanks, so that a script
  // reads one entry per line. A line that cannot be written is dropped; the
  // installation does not depend on its log.
  void Line(const std::string& text);
  const std::optional<std::string>& File() const { return file_; }

 private:
  platform::FileSystem& files_;
  std::optional<std::string> file_;
};

// The message-box service of a silent run: nothing is shown. Questions are
// answered Yes without a line (the destination is created without asking),
// an offer to retry Cancel; every other text goes to the log.
class LogBoxes : public platform::MessageBoxes {
 public:
  explicit LogBoxes(SetupLog& log) : log_(log) {}
  platform::Answer show(platform::BoxKind kind, const std::string& text, platform::Buttons buttons) override;

 private:
  SetupLog& log_;
};

// The progress percentages into the log, each once, beside the window that
// shows them (none for /VERYSILENT).
class LoggedProgress : public install::ProgressView {
 public:
  LoggedProgress(SetupLog& log, install::ProgressView* shown) : log_(log), shown_(shown) {}
  void ShowProgress() override;
  void CloseProgress() override;
  void SetProgress(int percent) override;
  void ShowRemoving(const std::string& release) override;

 private:
  SetupLog& log_;
  install::ProgressView* shown_;
  int last_ = -1;
};

// Where a silent run logs without /LOG: %TEMP%\<product> setup.log, the
// product as the settings beside the program name it, so that whoever
// started it always has a log to read. Nothing when the temporary folder
// cannot be named.
std::optional<std::string> DefaultLogFile(platform::Platform& platform);

// A refused command line: its text goes to the refusal's log file; without
// one, a line that asked for a silent mode drops it (it shows no box, ever),
// any other line shows it in a box. Returns exit code 2.
int ReportBadCommandLine(platform::Platform& platform, const BadCommandLine& refusal);

}  // namespace hx::unattended
