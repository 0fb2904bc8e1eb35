#include "install/project_files.h"

#include <vector>

#include "platform/error.h"
#include "util/code_page.h"
#include "util/text.h"

namespace hx::install {
namespace {

// The project rows of the catalogue: C++ Builder 4, 5 and 6.
int catalogueRow(ProjectVersion version) {
  switch (version) {
    case ProjectVersion::CppBuilder4: return 0;
    case ProjectVersion::CppBuilder5: return 1;
    case ProjectVersion::CppBuilder6: return 2;
  }
  return 2;
}

std::string xmlEscaped(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

bool IsProjectFile(const std::string& name) {
  const auto dot = name.find_last_of('.');
  return dot != std::string::npos && text::equalsNoCase(std::string_view(name).substr(dot), ".bpr");
}

ProjectVersion ProjectVersionOf(std::string_view project) {
  if (project.find("BCB.04") != std::string_view::npos) return ProjectVersion::CppBuilder4;
  if (project.find("BCB.05") != std::string_view::npos) return ProjectVersion::CppBuilder5;
  return ProjectVersion::CppBuilder6;
}

std::string ProjectLibraryPath(ProjectVersion version, std::string_view libraryFolder) {
  if (version == ProjectVersion::CppBuilder4) return text::quoted(libraryFolder);
  // The XML forms hold the path inside an attribute value: a "&" in the
  // destination must stay a character, not start an entity.
  return "&quot;" + xmlEscaped(libraryFolder) + "&quot;";
}

std::string FixedProjectText(std::string_view project, std::string_view q) {
  const std::string path(q);
  std::string out = text::replaceAllNoCase(project, "locale=1049", "locale=1033");
  out = text::replaceAllNoCase(out, "CodePage=1251", "CodePage=1252");
  out = text::replaceAllNoCase(out, ";$(BCB)\\include\\vcl", ";$(BCB)\\include\\vcl;" + path);
  out = text::replaceAllNoCase(out, ";$(BCB)\\lib;", ";$(BCB)\\lib;" + path + ";");
  out = text::replaceAllNoCase(out, ";$(BCB)\\lib\"", ";$(BCB)\\lib;" + path + "\"");
  out = text::replaceAllNoCase(out, "-I$(BCB)\\include\\vcl", "-I$(BCB)\\include\\vcl -I" + path + ";");
  out = text::replaceAllNoCase(out, "/i$(BCB)\\include\\vcl", "/i$(BCB)\\include\\vcl /i" + path + ";");
  return out;
}

void FixProjectFile(InstallContext& context, const std::string& file) {
  std::unique_ptr<platform::File> stream;
  try {
    stream = context.platform.files.open(file, platform::OpenMode::ReadWrite, platform::Share::Exclusive);
  } catch (const PlatformError& e) {
    // A read-only or locked demo project keeps the environment's own paths.
    context.trace("FixProjectFile: " + std::string(e.what()));
    return;
  }
  std::string bytes(static_cast<std::size_t>(stream->size()), '\0');
  if (!bytes.empty()) stream->readExact(bytes.data(), bytes.size());
  const std::string project = bytes.substr(0, bytes.find('\0'));

  const ProjectVersion version = ProjectVersionOf(project);
  const std::string libraryFolder = text::withoutTrailingBackslash(context.state.DestDir) + "\\" +
                                    context.Settings.LibFolder + "\\" +
                                    context.Settings.TargetIDEs.at(catalogueRow(version)).IDEName + "\\";
  const std::string fixed = FixedProjectText(project, ProjectLibraryPath(version, libraryFolder));
  if (fixed == project) return;
  if (auto* backup = RunBackupOf(context)) {
    try {
      backup->KeepContents(file, bytes);
    } catch (const Error& e) {
      // Edited, it could not be given back as it was.
      context.trace("FixProjectFile: " + std::string(e.what()));
      return;
    }
  }
  // Never shorter than the old text, so writing over it leaves nothing behind.
  stream->seek(0);
  stream->write(fixed.data(), fixed.size());
}

void FixProjectsInFolder(InstallContext& context, const std::string& folder) {
  using platform::EntryKind;
  const std::string base = text::withoutTrailingBackslash(folder) + "\\";
  for (const auto& entry : context.platform.files.listFolder(folder)) {
    switch (entry.kind) {
      case EntryKind::Folder:
        // Version-control and tool folders (.svn, .git) hold copies, not projects.
        if (entry.name.front() != '.') FixProjectsInFolder(context, base + entry.name);
        break;
      case EntryKind::FolderLink:
        break;  // it may lead back up the tree
      case EntryKind::File:
        // The destination may hold the user's own projects (an installation
        // into a working folder): only what this run unpacked is its to edit.
        if (IsProjectFile(entry.name) &&
            context.state.UnpackedProjects.count(text::upperAscii(base + entry.name)))
          FixProjectFile(context, base + entry.name);
        break;
    }
  }
}

void FixDemoProjects(InstallContext& context) {
  FixProjectsInFolder(context, text::withoutTrailingBackslash(context.state.DestDir) + "\\" +
                                   context.Settings.DemosFolder);
}

void FixAllProjects(InstallContext& context) { FixProjectsInFolder(context, context.state.DestDir); }

}  // namespace hx::install
