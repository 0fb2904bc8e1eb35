/*
 * Walks the pack's entries in order until it meets the agreement and returns its bytes as text.
 * The folder and pack name are joined as they are, so setupFolder must end with a backslash. An
 * Error raised on the way becomes the reason inside one FatalError.
 */
#include "run/agreement.h"

#include "build_settings.h"
#include "pack/pack_reader.h"
#include "platform/error.h"
#include "util/fatal_error.h"
#include "util/text.h"

namespace hx::run {
namespace {

std::string abortText(const std::string& pack, const std::string& reason) {
  std::string text = "The license agreement " + std::string(kAgreementEntry) + " cannot be read from " + pack + ": " +
                     reason;
  if (text.empty() || text.back() != '.') text += '.';
  return text + " Setup aborted.";
}

std::string readEntry(platform::FileSystem& files, const std::string& pack) {
  pack::PackReader reader(files, pack, build::kPackPassphrase);
  for (const auto& entry : reader.entries()) {
    // The empty path limits the match to the pack's root: a file of the same name in a subfolder
    // does not count.
    const bool wanted = !entry.isFolder() && entry.path.empty() && text::equalsNoCase(entry.name, kAgreementEntry);
    if (entry.isFolder() || entry.blockSize < 1) {
      // An agreement without data blocks is an empty text, not a failure.
      if (wanted) return {};
      continue;
    }
    // Blocks follow one another: the ones before the agreement are read past.
    const auto& contents = reader.readBlock(entry, entry.displayPath());
    // Copied by length, so the text outlives the reader and zero bytes do not cut it short.
    if (wanted) return std::string(reinterpret_cast<const char*>(contents.data()), contents.size());
  }
  throw Error("the pack holds no entry " + std::string(kAgreementEntry) + " at its root");
}

}  // namespace

std::string ReadAgreementText(platform::FileSystem& files, const std::string& setupFolder) {
  const std::string pack = setupFolder + kAgreementPack;
  try {
    return readEntry(files, pack);
  } catch (const Error& e) {
    throw FatalError(abortText(pack, e.message()));
  }
}

}  // namespace hx::run
