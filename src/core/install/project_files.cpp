#include "install/project_files.h"

namespace hx::install {

void FixDemoProjects(InstallContext&) {}
void FixAllProjects(InstallContext&) {}
void FixProjectsInFolder(InstallContext&, const std::string&) {}
void FixProjectFile(InstallContext&, const std::string&) {}
bool FileContainsText(platform::FileSystem&, const std::string&, const std::string&) { return false; }

}  // namespace hx::install
