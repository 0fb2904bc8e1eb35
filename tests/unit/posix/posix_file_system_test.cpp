/*
 * Runs PosixFileSystem on a real temporary folder, with Windows paths and code page names on one
 * side and the host's own view on the other. win() turns a host path into the form PosixFileSystem
 * takes, while writeHostFile and hostTree reach the disk without it, so a mistake in the mapping
 * cannot cancel itself out. Later tests put the folder scan, the pack writer and UnpackArchive on
 * top of it.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "fakes.h"
#include "pack/folder_scan.h"
#include "pack/pack_writer.h"
#include "pack/unpack_archive.h"
#include "platform/error.h"
#include "posix_file_system.h"
#include "recording_log.h"

namespace hx::posix {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "hx-posix-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own buffer; afterwards pattern
    // holds the real name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    // A destructor must not throw, so errors end up here. Removing entries takes write permission
    // on their folder, hence the permissions are restored first.
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void writeHostFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  // The stream is a temporary and closes at the end of the statement, so the bytes can be read
  // back as soon as the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::map<std::string, std::string> hostTree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    if (e.is_directory()) {
      // The slash tells an empty folder from an empty file.
      out[rel + "/"] = "";
    } else {
      std::ifstream in(e.path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  std::string win(const fs::path& host) { return files.fromHost(host.string()); }
  TempFolder temp;
  PosixFileSystem files;
};

TEST_F(PosixFileSystemTest, MapsWindowsPathsAndTheCodePage) {
  // The host name is UTF-8, where the accented letter is the two bytes c3 a9; callers see the
  // single byte e9, as in code page 1252.
  writeHostFile(temp.path() / "Sub" / "caf\xc3\xa9.txt", "coffee");
  const std::string folder = win(temp.path());
  EXPECT_EQ(folder.find('/'), std::string::npos);
  EXPECT_TRUE(files.folderExists(folder + "\\Sub"));
  EXPECT_TRUE(files.fileExists(folder + "\\Sub\\caf\xe9.txt"));
  EXPECT_TRUE(files.fileExists(folder + "\\sub\\CAF\xe9.TXT"));  // letter case does not matter, as on Windows
  EXPECT_FALSE(files.fileExists(folder + "\\Sub"));
  EXPECT_FALSE(files.folderExists(folder + "\\Sub\\caf\xe9.txt"));
  EXPECT_EQ(files.readAll(folder + "\\SUB\\caf\xe9.txt"), "coffee");
  EXPECT_EQ(files.findFiles(folder + "\\sub\\*.TXT"), std::vector<std::string>{"caf\xe9.txt"});
  EXPECT_EQ(files.findFiles(folder + "\\*"), std::vector<std::string>{"Sub"});
  // Asking about a path with nothing behind it answers false, while opening one throws.
  EXPECT_FALSE(files.fileExists("C:\\Windows\\notepad.exe"));
  EXPECT_THROW(files.open("C:\\x", platform::OpenMode::Read, platform::Share::DenyNone), platform::PlatformError);
}

TEST_F(PosixFileSystemTest, OtherLetterCaseInAFolderWrittenExactly) {
  writeHostFile(temp.path() / "Sub" / "Read.me", "old");
  const std::string sub = win(temp.path()) + "\\Sub";
  EXPECT_TRUE(files.fileExists(sub + "\\READ.ME"));
  // The whole name has to match, not just its beginning.
  EXPECT_FALSE(files.fileExists(sub + "\\READ.ME2"));
  EXPECT_FALSE(files.folderExists(sub + "\\READ.ME"));
  EXPECT_TRUE(files.setReadOnly(sub + "\\read.ME", true));
  EXPECT_TRUE(files.isReadOnly(sub + "\\READ.me"));
  // Refused because the file is read-only, a flag that was set through yet another spelling.
  EXPECT_FALSE(files.deleteFile(sub + "\\READ.ME"));
  EXPECT_TRUE(files.setReadOnly(sub + "\\READ.ME", false));
  files.writeAll(sub + "\\READ.ME", "new");  // replaces the file rather than adding a second
  files.writeAll(sub + "\\Other.txt", "other");
  EXPECT_EQ(hostTree(temp.path() / "Sub"),
            (std::map<std::string, std::string>{{"Read.me", "new"}, {"Other.txt", "other"}}));

  // Names made behind our back are found too, whatever was looked up before.
  writeHostFile(temp.path() / "Sub" / "Late.txt", "late");
  EXPECT_EQ(files.readAll(sub + "\\LATE.TXT"), "late");
  EXPECT_TRUE(files.deleteFile(sub + "\\late.TXT"));
  EXPECT_TRUE(files.deleteFile(sub + "\\OTHER.TXT"));
  EXPECT_FALSE(files.fileExists(sub + "\\Other.txt"));
  EXPECT_EQ(hostTree(temp.path() / "Sub"), (std::map<std::string, std::string>{{"Read.me", "new"}}));
}

TEST_F(PosixFileSystemTest, NamesTheCodePageCannotHold) {
  writeHostFile(temp.path() / "\xe6\x97\xa5\xe6\x9c\xac.txt", "");
  // The name has two characters of three UTF-8 bytes each before the dot, and each character gives
  // one question mark.
  EXPECT_EQ(files.findFiles(win(temp.path()) + "\\*"), std::vector<std::string>{"??.txt"});
  // With true, a name the code page cannot hold raises an error instead of being listed with
  // question marks.
  PosixFileSystem strict({1252, true});
  try {
    strict.findFiles(win(temp.path()) + "\\*");
    FAIL() << "no exception";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot represent the name \"" + temp.path().string() +
                                         "/\xe6\x97\xa5\xe6\x9c\xac.txt\" in code page 1252");
  }
  PosixFileSystem cyrillic({1251, true});
  // This file gets a folder of its own, because the name above does not exist in 1251 either and
  // would make a strict listing of the top folder fail. The bytes d0 96 are the single byte c6 in
  // 1251.
  writeHostFile(temp.path() / "d" / "\xd0\x96.txt", "");
  EXPECT_EQ(cyrillic.findFiles(win(temp.path()) + "\\d\\*"), std::vector<std::string>{"\xc6.txt"});
}

TEST_F(PosixFileSystemTest, FilesFoldersAndReadOnly) {
  const std::string folder = win(temp.path());
  EXPECT_TRUE(files.createFolderPath(folder + "\\a\\b\\c"));
  EXPECT_TRUE(files.folderExists(folder + "\\a\\b\\c\\"));
  files.writeAll(folder + "\\a\\f.txt", "data");
  EXPECT_TRUE(files.setCurrentFolder(folder + "\\a"));
  EXPECT_EQ(files.currentFolder(), folder + "\\a");
  EXPECT_TRUE(files.fileExists("f.txt"));

  EXPECT_TRUE(files.setReadOnly(folder + "\\a\\f.txt", true));
  EXPECT_TRUE(files.isReadOnly(folder + "\\a\\f.txt"));
  EXPECT_FALSE(files.deleteFile(folder + "\\a\\f.txt"));  // as on Windows
  EXPECT_THROW(files.open(folder + "\\a\\f.txt", platform::OpenMode::Create, platform::Share::Exclusive),
               platform::PlatformError);
  EXPECT_TRUE(files.setReadOnly(folder + "\\a\\f.txt", false));
  EXPECT_TRUE(files.copyFile(folder + "\\a\\f.txt", folder + "\\a\\g.txt", true));
  // The last argument, true, forbids overwriting, and g.txt exists by now.
  EXPECT_FALSE(files.copyFile(folder + "\\a\\f.txt", folder + "\\a\\g.txt", true));
  EXPECT_TRUE(files.deleteFile(folder + "\\a\\f.txt"));
  EXPECT_FALSE(files.removeFolder(folder + "\\a"));  // not empty
  EXPECT_TRUE(files.removeFolder(folder + "\\a\\b\\c"));

  try {
    files.open(folder + "\\missing.txt", platform::OpenMode::Read, platform::Share::DenyWrite);
    FAIL() << "no exception";
  } catch (const platform::PlatformError& e) {
    // The ending is the host's own error text, not the wording Windows would use.
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + folder + "\\missing.txt\". No such file or directory");
  }
}

// A write the system refuses part way, as on a full disk: the process may
// write no file past `limit` bytes while this lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process. Once it is ignored, the write past the limit fails with
    // an error instead, which the copy can handle.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lower = saved_;
    // Lowers the soft limit alone; without privileges a process could not raise its hard limit
    // again.
    lower.rlim_cur = limit;
    ::setrlimit(RLIMIT_FSIZE, &lower);
  }
  // The limit is lifted first, so no write can run into it once the old signal handling is back.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int);
};

TEST_F(PosixFileSystemTest, ACopyCutShortLeavesNoPartOfItself) {
  const std::string folder = win(temp.path());
  const std::string big(300000, 'x');
  writeHostFile(temp.path() / "big.bin", big);
  writeHostFile(temp.path() / "was-there.bin", "old contents");
  {
    // Both copies are cut off at 100000 of 300000 bytes. The limit ends with this block, before
    // the last copy below.
    FileSizeLimit limit(100000);
    EXPECT_FALSE(files.copyFile(folder + "\\big.bin", folder + "\\copy.bin", true));
    EXPECT_FALSE(files.copyFile(folder + "\\big.bin", folder + "\\was-there.bin", false));
  }
  EXPECT_FALSE(files.fileExists(folder + "\\copy.bin"));
  EXPECT_FALSE(fs::exists(temp.path() / "copy.bin"));
  EXPECT_FALSE(fs::exists(temp.path() / "was-there.bin"));  // overwritten in part: no longer either file
  // As true forbids overwriting, this success also shows that the failed try left no file in the
  // way.
  EXPECT_TRUE(files.copyFile(folder + "\\big.bin", folder + "\\copy.bin", true));
  EXPECT_EQ(fs::file_size(temp.path() / "copy.bin"), big.size());
}

TEST_F(PosixFileSystemTest, ListsEntriesWithTheirKindAndTellsFolderLinks) {
  using platform::EntryKind;
  using platform::FolderEntry;
  writeHostFile(temp.path() / "Real" / "p.bpr", "");
  fs::create_directory_symlink(temp.path() / "Real", temp.path() / "Loop");
  // A link to a file is listed as a plain file. A link to a folder has a kind of its own, by which
  // a caller can avoid walking in circles.
  fs::create_symlink(temp.path() / "Real" / "p.bpr", temp.path() / "file-link.bpr");
  auto entries = files.listFolder(win(temp.path()));
  // The host lists a folder in no fixed order. Sorting by bytes puts capitals first, so
  // "file-link.bpr" comes last.
  std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
  EXPECT_EQ(entries, (std::vector<FolderEntry>{{"Loop", EntryKind::FolderLink},
                                               {"Real", EntryKind::Folder},
                                               {"file-link.bpr", EntryKind::File}}));
  EXPECT_EQ(files.listFolder(win(temp.path()) + "\\REAL"), (std::vector<FolderEntry>{{"p.bpr", EntryKind::File}}));
  // A missing folder gives an empty list rather than an exception.
  EXPECT_TRUE(files.listFolder(win(temp.path()) + "\\Missing").empty());
}

TEST_F(PosixFileSystemTest, HostFolderPacksAndUnpacksByteForByte) {
  const fs::path source = temp.path() / "source", dest = temp.path() / "dest";
  writeHostFile(source / "readme.txt", "read me\r\n");
  writeHostFile(source / "Lib" / "D7" / "Unit \xc3\xa9t\xc3\xa9.dcu", std::string(70000, '\x01') + "tail");
  writeHostFile(source / "Lib" / "empty.dat", "");
  writeHostFile(source / "Lib" / "\xe2\x82\xac price.txt", "12");
  fs::create_directories(source / "Demos" / "Empty");
  fs::create_directories(dest);

  // Strict, so that a name outside the code page would stop the scan rather than be packed with
  // question marks. The euro sign and the accented letters used here all exist in 1252.
  PosixFileSystem strict({1252, true});
  pack::PackWriterOptions options;
  options.seed = 3;
  const std::string packPath = win(temp.path()) + "\\product.pak";
  pack::writePack(strict, packPath, pack::scanFolder(strict, win(source)), options);

  fakes::FakeSystem system;
  pack::testing::RecordingLog log(files);
  pack::UnpackArchive({files, system, &log, build::kPackPassphrase, {}}, packPath, win(dest), {}, 1, 1, true);
  // Empty folders and empty files are compared too, since hostTree lists both.
  EXPECT_EQ(hostTree(dest), hostTree(source));
  EXPECT_EQ(log.lines.size(), 8u);  // 4 folders and 4 files
}

// The two names can lie side by side on a host that minds letter case, but on Windows they would
// be one file. Whatever order the host lists them in, the message has to refuse Read.me and name
// READ.ME as the other.
TEST_F(PosixFileSystemTest, ScanRefusesNamesThatDifferOnlyInCase) {
  writeHostFile(temp.path() / "src" / "READ.ME", "1");
  writeHostFile(temp.path() / "src" / "Read.me", "2");
  PosixFileSystem strict({1252, true});
  try {
    pack::scanFolder(strict, win(temp.path() / "src"));
    FAIL() << "no exception";
  } catch (const hx::Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot pack \"" + win(temp.path() / "src") +
                                         "\\Read.me\": \"READ.ME\" differs from it only in letter case.");
  }
}

}  // namespace
}  // namespace hx::posix
