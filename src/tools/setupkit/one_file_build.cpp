#include "one_file_build.h"

#include <cstdio>

#include "onefile/payload_writer.h"
#include "platform/error.h"
#include "setup/settings_reader.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

// The seed of the one file's pack, apart from every pack inside it.
constexpr const char* kSeedName = "one file";

std::string productName(platform::FileSystem& files, const std::string& setupFolder) {
  setup::SetupFiles settings;
  setup::LoadSettings(files, setupFolder, settings);
  const auto& main = settings.SetupSettings.at(0);
  return main.ProductVersion.empty() ? main.ProductName : main.ProductName + " " + main.ProductVersion;
}

}  // namespace

int BuildOneFile(platform::Platform& platform, const BuildRequest& r, const std::string& output, std::ostream& out,
                 std::ostream& err) {
  platform::FileSystem& files = platform.files;
  onefile::OneFileRequest request;
  request.bootstrapper = r.programsFolder + kOneFileProgram;
  request.setupFolder = r.outFolder;
  request.output = output;
  request.packOptions = r.packOptions;
  if (request.packOptions.seed) request.packOptions.seed = PackSeed(*request.packOptions.seed, kSeedName);
  try {
    if (!files.fileExists(request.bootstrapper))
      throw Error("there is no " + std::string(kOneFileProgram) + " in " + r.programsFolder +
                  " (build the i686 tree, or name the folder with --programs)");
    request.productName = productName(files, r.outFolder);
    err << "writing " << output << "\n";
    const auto summary = onefile::writeOneFile(files, request);
    if (r.sign) {
      err << "signing " << output << "\n";
      try {
        r.sign(output);
      } catch (...) {
        files.deleteFile(output);
        throw;
      }
    }
    const std::int64_t size = files.open(output, platform::OpenMode::Read, platform::Share::DenyWrite)->size();
    const double overhead = summary.folderBytes ? 100.0 * static_cast<double>(size - summary.folderBytes) /
                                                      static_cast<double>(summary.folderBytes)
                                                : 0.0;
    char percent[32];
    std::snprintf(percent, sizeof percent, "%+.1f", overhead);
    out << text::namePart(output) << ": " << size << " bytes" << (r.sign ? ", signed" : "") << " (the folder's files "
        << summary.folderBytes << " bytes, " << percent << " %; " << kOneFileProgram << " "
        << summary.bootstrapperBytes << " bytes)\n";
  } catch (const std::exception& e) {
    err << "setupkit build: " << e.what() << "\nsetupkit build: " << output
        << " was not written; the setup folder " << r.outFolder << " is complete\n";
    return 1;
  }
  return 0;
}

}  // namespace hx::setupkit
