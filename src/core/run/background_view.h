// Where a run shows its title and logo before the first page: setup's
// background window, or a check of the picture file where there is none.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace hx::run {

class BackgroundView {
 public:
  virtual ~BackgroundView() = default;
  virtual void SetTitle(const std::string& title) = 0;
  // Raises Error with the platform's text when the picture cannot be loaded.
  virtual void LoadLogo(const std::string& path) = 0;
};

// No window: the picture file is only looked for, and a missing one gets the
// text the background window ends setup with on Windows.
class LogoFileCheck : public BackgroundView {
 public:
  explicit LogoFileCheck(platform::FileSystem& files) : files_(files) {}
  void SetTitle(const std::string&) override {}
  void LoadLogo(const std::string& path) override;

 private:
  platform::FileSystem& files_;
};

}  // namespace hx::run
