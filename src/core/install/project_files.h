// Rewriting the C++Builder demo projects below the destination so that they
// find the product's headers and libraries.
#pragma once

#include <string>

#include "install/install_context.h"
#include "platform/file_system.h"

namespace hx::install {

void FixDemoProjects(InstallContext& context);
void FixAllProjects(InstallContext& context);
void FixProjectsInFolder(InstallContext& context, const std::string& folder);
void FixProjectFile(InstallContext& context, const std::string& file);
// Some line of the text file contains `text`, compared without letter case.
bool FileContainsText(platform::FileSystem& files, const std::string& text, const std::string& file);

}  // namespace hx::install
