/*
 * Walks a folder tree depth first and appends one item for each folder and file, so the result is
 * in the order the entries are listed. A name that breaks a rule raises an error and ends the
 * whole scan, so no partial list is returned.
 */
#include "pack/folder_scan.h"

#include <algorithm>

#include "platform/error.h"
#include "util/text.h"

namespace hx::pack {
namespace {

// Deeper than this is a link cycle rather than a product's folder tree.
constexpr int kMaxDepth = 64;

void checkWindowsName(const std::string& name, const std::string& where) {
  for (unsigned char c : name)
    if (c < 32 || std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos)
      throw hx::Error("Cannot pack \"" + where + "\": the name is not valid on Windows.");
  if (!name.empty() && (name.back() == ' ' || name.back() == '.'))
    throw hx::Error("Cannot pack \"" + where + "\": Windows drops a trailing dot or space from names.");
}

void scan(platform::FileSystem& files, const std::string& hostFolder, const std::string& relative, int depth,
          std::vector<PackItem>& out) {
  // The starting folder has depth 0, so folders down to depth 64 are listed and one at 65 raises
  // the error.
  if (depth > kMaxDepth) throw hx::Error("Cannot pack \"" + hostFolder + "\": folders nested too deeply.");
  auto names = files.findFiles(text::withTrailingBackslash(hostFolder) + "*");
  // Names equal in upper case fall back to their exact bytes, so the order does not depend on how
  // the file system lists them.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const auto ua = text::upperAscii(a), ub = text::upperAscii(b);
    return ua != ub ? ua < ub : a < b;
  });
  // Sorting has put names that differ only in case next to each other, so comparing neighbours is
  // enough.
  for (std::size_t i = 1; i < names.size(); ++i)
    if (text::equalsNoCase(names[i - 1], names[i]))
      throw hx::Error("Cannot pack \"" + text::withTrailingBackslash(hostFolder) + names[i] + "\": \"" +
                      names[i - 1] + "\" differs from it only in letter case.");
  for (const auto& name : names) {
    const std::string host = text::withTrailingBackslash(hostFolder) + name;
    const std::string rel = relative.empty() ? name : relative + "\\" + name;
    checkWindowsName(name, rel);
    if (files.folderExists(host)) {
      // A folder's item carries its own relative path, a file's that of its parent: folder "a\b"
      // gets "a\b", while file "a\b" gets "a".
      out.push_back(PackItem{name, rel, true, host, std::nullopt});
      scan(files, host, rel, depth + 1, out);
    } else if (files.fileExists(host)) {
      out.push_back(PackItem{name, relative, false, host, std::nullopt});
    } else {
      throw hx::Error("Cannot pack \"" + rel + "\": neither a file nor a folder.");
    }
  }
}

}  // namespace

std::vector<PackItem> scanFolder(platform::FileSystem& files, const std::string& folder) {
  if (!files.folderExists(folder)) throw hx::Error("Folder not found: " + folder);
  std::vector<PackItem> items;
  scan(files, folder, "", 0, items);
  return items;
}

}  // namespace hx::pack
