// Rewriting the C++Builder demo projects below the destination so that they
// find the product's headers and libraries.
#pragma once

#include <string>
#include <string_view>

#include "install/install_context.h"
#include "platform/file_system.h"

namespace hx::install {

// A C++Builder project, by its name.
bool IsProjectFile(const std::string& name);

// Each walks the folder and fixes the projects below it that this run
// unpacked (RunState::UnpackedProjects); any other file is left as it is.
void FixDemoProjects(InstallContext& context);
void FixAllProjects(InstallContext& context);
void FixProjectsInFolder(InstallContext& context, const std::string& folder);
// A project that cannot be opened for reading and writing is left as it is.
void FixProjectFile(InstallContext& context, const std::string& file);

// The C++Builder release a project was saved by, from its marker.
enum class ProjectVersion { CppBuilder4, CppBuilder5, CppBuilder6 };
ProjectVersion ProjectVersionOf(std::string_view project);
// Q: the library folder (with its trailing backslash) as the project's form
// writes a quoted path: doubled quotes for C++Builder 4, XML for 5 and 6.
std::string ProjectLibraryPath(ProjectVersion version, std::string_view libraryFolder);
// The project text with the locale and code page switched to U.S. English
// and Q added after the environment's include and library folders.
std::string FixedProjectText(std::string_view project, std::string_view q);

}  // namespace hx::install
