#include "onefile/one_file_setup.h"

#include <optional>

#include "onefile/payload_reader.h"
#include "platform/error.h"
#include "platform/retry.h"
#include "util/command_line.h"
#include "util/text.h"

namespace hx::onefile {
namespace {

constexpr int kFolderAttempts = 10;
// setup.exe has ended when the program removes the folder, but Windows may
// hold its image, or a program it started a file, a little longer.
constexpr int kRemoveAttempts = 50;
constexpr unsigned kRemovePauseMs = 200;
constexpr std::size_t kRandomDigits = 16;

bool isOurFolderName(const std::string& name) {
  const std::string prefix = kFolderPrefix;
  return name.size() == prefix.size() + kRandomDigits && text::equalsNoCase(name.substr(0, prefix.size()), prefix);
}

// Everything below `folder` but `keep`; links are removed, never followed.
// True when nothing else is left.
bool removeContents(platform::FileSystem& files, const std::string& folder, const std::string& keep = {}) {
  bool all = true;
  for (const auto& entry : files.listFolder(folder)) {
    const std::string path = folder + entry.name;
    if (!keep.empty() && text::equalsNoCase(entry.name, keep)) continue;
    switch (entry.kind) {
      case platform::EntryKind::File:
        all = files.deleteEvenReadOnly(path) && all;
        break;
      case platform::EntryKind::FolderLink:
        all = (files.removeFolder(path) || files.dropLink(path)) && all;
        break;
      case platform::EntryKind::Folder:
        all = removeContents(files, path + "\\") && files.removeFolder(path) && all;
        break;
    }
  }
  return all;
}

bool removeTree(platform::FileSystem& files, const std::string& folder) {
  removeContents(files, folder);
  return files.removeFolder(text::withoutTrailingBackslash(folder));
}

// The private folder with its lock, removed again when it goes.
class TemporaryFolder {
 public:
  TemporaryFolder(const OneFileServices& s, std::string path, std::unique_ptr<FolderLock> lock)
      : s_(s), path_(std::move(path)), lock_(std::move(lock)) {}
  ~TemporaryFolder() {
    platform::retryBounded(s_.system, kRemoveAttempts, kRemovePauseMs,
                           [&] { return removeContents(s_.files, path_, kLockName); });
    // Whatever is left goes at the next start, once the lock is free.
    lock_.reset();
    s_.files.deleteFile(path_ + kLockName);
    s_.files.removeFolder(text::withoutTrailingBackslash(path_));
  }
  const std::string& path() const { return path_; }

 private:
  const OneFileServices& s_;
  std::string path_;
  std::unique_ptr<FolderLock> lock_;
};

std::unique_ptr<TemporaryFolder> createFolder(const OneFileServices& s) {
  const std::string temp = text::withTrailingBackslash(s.system.tempFolder());
  for (int n = 0; n < kFolderAttempts; ++n) {
    const std::string folder = temp + kFolderPrefix + s.machine.randomName();
    // A name someone else holds is never taken over: the next one is drawn.
    if (!s.machine.createPrivateFolder(folder)) continue;
    const std::string path = text::withTrailingBackslash(folder);
    if (auto lock = s.machine.createLock(path + kLockName))
      return std::make_unique<TemporaryFolder>(s, path, std::move(lock));
    // Taken away by another start's clean-up before the lock was there.
    s.files.removeFolder(folder);
  }
  throw Error("The setup program cannot create a temporary folder in " + temp + ".");
}

}  // namespace

bool AsksVerySilent(const std::string& arguments) {
  try {
    for (const auto& a : cmdline::splitArguments(arguments))
      if (a.size() > 1 && (a[0] == '/' || a[0] == '-') && text::equalsNoCase(a.substr(1), "VERYSILENT")) return true;
  } catch (const std::exception&) {
    // A line setup refuses: setup says so, in the way the line asks for.
  }
  return false;
}

void RemoveLeftFolders(const OneFileServices& s) {
  std::string temp;
  try {
    temp = text::withTrailingBackslash(s.system.tempFolder());
  } catch (const Error&) {
    return;
  }
  for (const auto& entry : s.files.listFolder(temp)) {
    if (entry.kind != platform::EntryKind::Folder || !isOurFolderName(entry.name)) continue;
    const std::string folder = temp + entry.name + "\\";
    if (s.machine.lockHeld(folder + kLockName)) continue;
    removeTree(s.files, folder);
  }
}

int RunOneFileSetup(const OneFileServices& s, const std::string& arguments) {
  const std::int64_t start = s.machine.milliseconds();
  const bool boxes = !AsksVerySilent(arguments);
  const auto fail = [&](const std::string& text) {
    if (boxes) s.boxes.show(platform::BoxKind::Error, text, platform::Buttons::Ok);
    return kOneFileFailed;
  };
  RemoveLeftFolders(s);

  const std::string self = s.system.programFile();
  std::unique_ptr<platform::File> program;
  PayloadPlace place;
  try {
    // Held against writers from the check to the last byte unpacked.
    program = s.files.open(self, platform::OpenMode::Read, platform::Share::DenyWrite);
    place = findPayload(*program);
  } catch (const DamagedProgram& e) {
    return fail("The setup program " + self + " is damaged: " + e.message() + ". Download it again.");
  } catch (const Error& e) {
    return fail("The setup program cannot read itself:\n" + e.message());
  }

  std::unique_ptr<TemporaryFolder> folder;
  bool shown = false;
  try {
    folder = createFolder(s);
    unpackPayload(std::move(program), place, s.files, folder->path(), [&](std::int64_t done, std::int64_t total) {
      if (!shown && boxes && s.machine.milliseconds() - start >= kViewDelayMs) {
        s.view.show(place.productName);
        shown = true;
      }
      if (shown) s.view.setPercent(static_cast<int>(total > 0 ? done * 100 / total : 100));
      s.system.processMessages();
    });
  } catch (const DamagedProgram& e) {
    if (shown) s.view.close();
    folder.reset();
    return fail("The setup program " + self + " is damaged: " + e.message() + ". Download it again.");
  } catch (const Error& e) {
    if (shown) s.view.close();
    const std::string where = folder ? folder->path() : std::string();
    folder.reset();
    if (where.empty()) return fail(e.message());
    return fail("The setup program cannot unpack its files into " + where + ":\n" + e.message() +
                "\nMake room on that disk and start it again.");
  }
  if (shown) s.view.close();

  const std::string setup = folder->path() + "setup.exe";
  std::optional<int> code;
  std::string failure;
  try {
    code = s.machine.runAndWait(setup, arguments);
  } catch (const Error& e) {
    failure = "The setup program cannot start " + setup + ":\n" + e.message();
  }
  folder.reset();
  return code ? *code : fail(failure);
}

}  // namespace hx::onefile
