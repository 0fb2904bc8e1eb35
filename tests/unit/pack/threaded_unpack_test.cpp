#include <gtest/gtest.h>

#include "pack_fixture.h"
#include "pack_image.h"
#include "test_bytes.h"

namespace hx::pack {
namespace {

using testing::fileItem;
using testing::folderItem;
using testing::PackImage;

// Everything an observer of one unpacking sees, in the order it was seen.
struct Observed {
  std::string failure;
  std::map<std::string, std::string> files;
  std::vector<std::string> folders;
  std::vector<std::string> logLines;
  std::vector<int> progress;
  bool operator==(const Observed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Observed& o) {
  os << "failure \"" << o.failure << "\", " << o.files.size() << " files, log:";
  for (const auto& line : o.logLines) os << " [" << line << "]";
  os << ", progress:";
  for (int p : o.progress) os << " " << p;
  return os;
}

// A mix of many small files (more than are read ahead at once), folders, an
// empty file and files of many bzip2 blocks (level 1 blocks are 100 kB),
// which the workers decode apart.
std::vector<PackItem> mixedItems() {
  std::vector<PackItem> items{folderItem("docs", "docs"), fileItem("big.bin", "", testing::noisyText(1500000, 11))};
  for (int i = 0; i < 120; ++i)
    items.push_back(fileItem("f" + std::to_string(i) + ".txt", i % 3 ? "docs" : "src\\deep",
                             testing::noisyText(static_cast<std::size_t>(i < 40 ? 200 + i * 997 : 100 + i),
                                                static_cast<std::uint32_t>(i))));
  items.push_back(fileItem("empty", "docs", ""));
  items.push_back(fileItem("zeros.dat", "", std::string(2500000, '\0')));
  items.push_back(fileItem("last.bin", "src", testing::noisyText(1200000, 12)));
  return items;
}

class ThreadedUnpackTest : public testing::PackFixture {
 protected:
  ThreadedUnpackTest() {
    PackWriterOptions options;
    options.level = 1;
    makePack(mixedItems(), options);
    pack = files.contents(kPack);
  }

  Observed run(unsigned threadCount, std::function<bool()> cancel = {}, int failingRead = 0) {
    files = fakes::FakeFileSystem();
    files.addFolder(kDest);
    files.writeAll(kPack, pack);
    if (failingRead) files.faults.failOnCall("read", failingRead);
    log.lines.clear();
    threads = threadCount;
    Observed seen;
    UnpackServices s = services();
    s.cancelRequested = std::move(cancel);
    seen.failure = failure([&] {
      UnpackArchive(s, kPack, kDest, [&](int p) { seen.progress.push_back(p); }, 1, 1, true);
    });
    seen.files = writtenFiles();
    seen.folders = writtenFolders();
    seen.logLines = log.lines;
    return seen;
  }

  void damage(const std::function<void(PackImage&)>& change) {
    auto image = PackImage::decode(pack, build::kPackPassphrase);
    change(image);
    pack = image.encode(build::kPackPassphrase);
  }

  std::string pack;
};

TEST_F(ThreadedUnpackTest, SameFilesLogLinesAndProgressWhateverTheThreadCount) {
  const Observed one = run(1);
  ASSERT_EQ(one.failure, "");
  EXPECT_EQ(one.files.at("big.bin"), testing::noisyText(1500000, 11));
  EXPECT_EQ(one.files.at("zeros.dat"), std::string(2500000, '\0'));
  EXPECT_EQ(one.logLines.at(1), "F\tC:\\out\\big.bin");
  EXPECT_EQ(one.logLines.back(), "F\tC:\\out\\src\\last.bin");
  EXPECT_EQ(one.progress.back(), 100);
  for (unsigned n : {2u, 3u, 8u}) EXPECT_EQ(run(n), one) << n << " threads";
}

TEST_F(ThreadedUnpackTest, CancelThrowsAwayTheDecodeInFlight) {
  // Cancel comes once the first file is written; the large file after it is
  // then being decoded on the workers, and nothing of it may appear.
  PackWriterOptions options;
  options.level = 1;
  makePack({fileItem("first.txt", "", "first"), fileItem("second.bin", "", testing::noisyText(1500000, 5)),
            fileItem("third.txt", "", "third")},
           options);
  pack = files.contents(kPack);
  for (unsigned n : {1u, 2u}) {
    SCOPED_TRACE(std::to_string(n) + " threads");
    bool written = false;
    files = fakes::FakeFileSystem();
    files.addFolder(kDest);
    files.writeAll(kPack, pack);
    log.lines.clear();
    threads = n;
    UnpackServices s = services();
    s.cancelRequested = [&] { return written; };
    EXPECT_THROW(UnpackArchive(s, kPack, kDest, [&](int) { written = true; }, 1, 1, true), Cancelled);
    EXPECT_EQ(writtenFiles(), (std::map<std::string, std::string>{{"first.txt", "first"}}));
    EXPECT_EQ(log.lines, std::vector<std::string>{"F\tC:\\out\\first.txt"});
  }
}

TEST_F(ThreadedUnpackTest, DamagedPacksFailWithTheSameMessageAtTheSamePoint) {
  const std::string good = pack;
  // Entries of mixedItems(): the first large file, and the last file with
  // its block (folders and the empty file have none).
  const std::size_t big = 1, last = 44, lastBlock = 42;
  struct Case {
    const char* name;
    std::function<void(PackImage&)> change;
    const char* failureStart;
  } cases[] = {
      {"one bit changed in a block of many",
       [](PackImage& image) { image.blocks[0][image.blocks[0].size() / 2] ^= 0x20; },
       "UnpackArchive: file decompress error, bsize = "},
      {"a large file announced longer",
       [&](PackImage& image) {
         auto e = image.entry(big);
         e.unpackedSize += 1;
         image.setEntry(big, e);
       },
       "UnpackArchive: file decompress error, bsize = "},
      {"a large file announced shorter",
       [&](PackImage& image) {
         auto e = image.entry(big);
         e.unpackedSize -= 100;
         image.setEntry(big, e);
       },
       "UnpackArchive: file decompress error, bsize = "},
      {"a large file announced as long as its block could hold",
       [&](PackImage& image) {
         // The most trusted without counting the stream's blocks: one
         // buffer that large may not be had, the window always is.
         auto e = image.entry(big);
         e.unpackedSize = e.blockSize * 1024;
         image.setEntry(big, e);
       },
       "UnpackArchive: file decompress error, bsize = "},
      {"the last block cut short",
       [&](PackImage& image) {
         auto e = image.entry(last);
         e.blockSize -= 40;
         image.setEntry(last, e);
         image.blocks[lastBlock].resize(image.blocks[lastBlock].size() - 40);
       },
       "UnpackArchive: file decompress error, bsize = "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pack = good;
    damage(c.change);
    const Observed one = run(1);
    EXPECT_EQ(one.failure.rfind(c.failureStart, 0), 0u) << one.failure;
    EXPECT_EQ(run(2), one);
  }
  // Reading the tenth block fails (after the checksum, header, key and
  // table): the files before it stay, the tenth is created empty.
  pack = good;
  const Observed one = run(1, {}, 4 + 10);
  EXPECT_EQ(one.failure, "Stream read error");
  EXPECT_EQ(one.files.size(), 10u);
  EXPECT_EQ(run(2, {}, 4 + 10), one);
}

}  // namespace
}  // namespace hx::pack
