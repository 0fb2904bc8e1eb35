/*
 * Writes packs into a fake file system and checks their bytes, the order in which scanFolder lists
 * a folder, and what the writer and the scan refuse. A fixed seed makes a pack repeatable, so
 * whole packs are compared byte for byte across thread counts and read-ahead limits. To look
 * inside, PackImage decodes a pack into entries and blocks. Folders and empty files have an entry
 * but no block, so the two indices can differ.
 */
#include <gtest/gtest.h>

#include "pack/block_compression.h"
#include "pack/folder_scan.h"
#include "pack/pack_reader.h"
#include "pack_fixture.h"
#include "pack_image.h"
#include "test_bytes.h"

namespace hx::pack {
namespace {

using testing::fileItem;
using testing::folderItem;

class PackWriterTest : public testing::PackFixture {
 protected:
  // Gives fourteen entries: the folder at 0, twelve texts of 1000 to 78000 bytes at 1 to 12, and
  // the empty file at 13. Odd-numbered texts lie in docs, the others at the top. HeaderAsDecided
  // relies on these positions.
  std::vector<PackItem> sampleItems() {
    std::vector<PackItem> items = {folderItem("docs", "docs")};
    for (int i = 0; i < 12; ++i)
      items.push_back(fileItem("f" + std::to_string(i) + ".txt", i % 2 ? "docs" : "",
                               testing::noisyText(static_cast<std::size_t>(1000 + 7000 * i), static_cast<std::uint32_t>(i))));
    items.push_back(fileItem("empty", "", ""));
    return items;
  }
  std::string packWith(std::optional<std::uint64_t> seed, unsigned threads) {
    PackWriterOptions options;
    options.seed = seed;
    options.threads = threads;
    writePack(files, kPack, sampleItems(), options);
    return files.contents(kPack);
  }
};

TEST_F(PackWriterTest, SameSeedSameBytesWhateverTheThreadCount) {
  const std::string one = packWith(7, 1);
  for (unsigned threads : {2u, 3u, 8u}) EXPECT_EQ(packWith(7, threads), one) << threads;
  EXPECT_NE(packWith(8, 2), one);
  // Without a seed, two packs of the same items must not come out alike.
  EXPECT_NE(packWith(std::nullopt, 2), packWith(std::nullopt, 2));
}

// bzip2 turns a run of up to 255 equal bytes into 5 before it fills a block. The 3000000 zeros
// shrink to some 59000 bytes that way and fit one 100 kB block, so cutting the input at every 100
// kB would not give the same stream.
TEST_F(PackWriterTest, LargeFilesAreCompressedByBlocksIntoTheStreamOfTheWhole) {
  // Level 1 blocks hold 100 kB: these files are compressed piece by piece
  // on every thread, and each block is still libbz2's stream of the file.
  const std::vector<PackItem> items = {fileItem("large.txt", "", testing::noisyText(1200000, 9)),
                                       fileItem("small.txt", "", "small"),
                                       fileItem("zeros", "", std::string(3000000, '\0') + "end")};
  std::string one;
  for (unsigned threads : {1u, 2u, 5u}) {
    PackWriterOptions options;
    options.seed = 7;
    options.level = 1;
    options.threads = threads;
    writePack(files, kPack, items, options);
    // The first round, on one thread, sets the bytes that the other rounds must match.
    if (one.empty()) one = files.contents(kPack);
    EXPECT_EQ(files.contents(kPack), one) << threads << " threads";
  }
  const auto image = testing::PackImage::decode(one, build::kPackPassphrase);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& contents = *items[i].contents;
    EXPECT_EQ(image.blocks[i], CompressBlock(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size(), 1))
        << items[i].name;
  }
}

TEST_F(PackWriterTest, SameBytesWhateverTheReadAhead) {
  // The threads take the largest file first, the writer waits for each in
  // table order; a short read-ahead makes it wait while others are running.
  const std::string one = packWith(7, 1);
  // One byte is less than any of the texts, so the file whose turn it is must get through whatever
  // the limit. 20000 is exceeded by f3.txt (22000) and the texts after it; 90000 holds the
  // largest, but not all of them together.
  for (std::size_t readAhead : {std::size_t{1}, std::size_t{20000}, std::size_t{90000}}) {
    for (unsigned threads : {1u, 3u}) {
      PackWriterOptions options;
      options.seed = 7;
      options.threads = threads;
      options.readAheadBytes = readAhead;
      writePack(files, kPack, sampleItems(), options);
      EXPECT_EQ(files.contents(kPack), one) << readAhead << " bytes, " << threads << " threads";
    }
  }
}

TEST_F(PackWriterTest, HeaderAsDecided) {
  const auto items = sampleItems();
  const auto summary = makePack(items);
  const std::string bytes = files.contents(kPack);
  const auto image = testing::PackImage::decode(bytes, build::kPackPassphrase);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.header.data()), 5), std::string("HXPK\x01", 5));
  const PackHeader h = image.fields();
  EXPECT_EQ(h.keyRecordCount, 1);
  EXPECT_EQ(h.keyRecordSize, 32);
  EXPECT_EQ(h.entryCount, static_cast<std::int32_t>(items.size()));
  EXPECT_TRUE(image.keyAreaTail.empty());
  std::int64_t table = 0;
  // A record takes 4 bytes in the table besides its own.
  for (const auto& r : image.records) table += 4 + static_cast<std::int64_t>(r.size());
  EXPECT_EQ(h.tableSize, table);
  // Leaves no byte of the pack unaccounted for, so padding or a second key record would show here.
  EXPECT_EQ(static_cast<std::int64_t>(bytes.size()), 150 + 32 + summary.blockBytes + table);
  EXPECT_EQ(summary.files, 13u);
  EXPECT_EQ(summary.folders, 1u);
  // 0x10 is the Windows attribute of a directory. This entry has no block, so blocks[0] below
  // belongs to entry 1.
  EXPECT_EQ(image.entry(0).attributes, 0x10u);
  EXPECT_EQ(image.entry(0).blockSize, 0);
  EXPECT_EQ(image.entry(13).blockSize, 0);
  // The archive key is the pass phrase of the records: a 32-byte string.
  EXPECT_EQ(image.entry(2).path, "docs");
  EXPECT_EQ(image.entry(2).reserved, (std::array<std::uint8_t, 24>{}));
  EXPECT_EQ(image.blocks[0][0], 'B');  // every block is a bzip2 stream, level 9 by default
  // The fourth byte of a bzip2 stream is its level as a digit, after "BZh".
  EXPECT_EQ(image.blocks[0][3], '9');
}

TEST_F(PackWriterTest, LevelAndProgress) {
  PackWriterOptions options;
  options.level = 1;
  std::vector<std::size_t> reports;
  options.progress = [&](std::size_t done, std::size_t total) {
    // The folder is not counted: twelve texts and the empty file make 13.
    EXPECT_EQ(total, 13u);
    reports.push_back(done);
  };
  makePack(sampleItems(), options);
  EXPECT_EQ(reports.size(), 13u);
  EXPECT_EQ(reports.back(), 13u);
  EXPECT_EQ(testing::PackImage::decode(files.contents(kPack), build::kPackPassphrase).blocks[0][3], '1');
  options.level = 0;
  EXPECT_EQ(failure([&] { makePack(sampleItems(), options); }), "Compression level must be 1 to 9");
}

TEST_F(PackWriterTest, RefusesEntriesTheReaderWouldRefuse) {
  EXPECT_EQ(failure([&] { makePack({fileItem("..", "", "x")}); }), "Cannot pack \"..\": it leads out of its folder.");
  EXPECT_EQ(failure([&] { makePack({fileItem("", "d", "x")}); }), "Cannot pack \"d\\\": it has no name.");
  EXPECT_FALSE(files.fileExists(kPack));
}

TEST_F(PackWriterTest, FailureDeletesThePartialPack) {
  files.addFile("C:\\src\\a.txt", "a");
  files.addFile("C:\\src\\b.txt", "b");
  // a.txt stays readable, so one of the two files fails and the pack cannot be completed.
  files.faults.failAlways("open", "b.txt");
  EXPECT_EQ(failure([&] { makePack(scanFolder(files, "C:\\src")); }),
            "Cannot open file \"C:\\src\\b.txt\". Access is denied.");
  EXPECT_FALSE(files.fileExists(kPack));
}

TEST_F(PackWriterTest, ScanOrdersFoldersBeforeTheirContents) {
  files.addFile("C:\\src\\b.txt", "b");
  files.addFile("C:\\src\\A.txt", "a");
  files.addFile("C:\\src\\sub\\z.txt", "z");
  files.addFile("C:\\src\\sub\\inner\\y.txt", "y");
  files.addFolder("C:\\src\\empty");
  const auto items = scanFolder(files, "C:\\src");
  std::vector<std::string> listed;
  // Files and folders share one order within their parent, and a folder's contents follow its
  // entry at once, so inner and y.txt come before z.txt. The path of a folder includes its own
  // name, that of a file does not.
  for (const auto& i : items) listed.push_back((i.folder ? "D " : "F ") + i.path + "|" + i.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"F |A.txt", "F |b.txt", "D empty|empty", "D sub|sub",
                                              "D sub\\inner|inner", "F sub\\inner|y.txt", "F sub|z.txt"}));
}

TEST_F(PackWriterTest, ScanRefusesNamesWindowsCannotHold) {
  struct Case {
    const char* name;
    const char* file;
    const char* message;
  } cases[] = {
      {"question mark from an unrepresentable name", "C:\\src\\a?b", "Cannot pack \"a?b\": the name is not valid on Windows."},
      {"trailing dot", "C:\\src\\x.", "Cannot pack \"x.\": Windows drops a trailing dot or space from names."},
  };
  for (const auto& c : cases) {
    files = fakes::FakeFileSystem();
    files.addFile(c.file, "2");
    const std::string message = failure([&] { scanFolder(files, "C:\\src"); });
    // The message may hold more than the reason, so the reason is searched for in it.
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
  }
}

TEST_F(PackWriterTest, ScannedFolderRoundTrips) {
  files.addFile("C:\\src\\readme.txt", "read me");
  files.addFile("C:\\src\\lib\\d7\\unit.dcu", testing::noisyText(20000));
  files.addFolder("C:\\src\\lib\\empty");
  makePack(scanFolder(files, "C:\\src"));
  unpack();
  EXPECT_EQ(writtenFiles(), (std::map<std::string, std::string>{{"lib\\d7\\unit.dcu", testing::noisyText(20000)},
                                                                {"readme.txt", "read me"}}));
  // No file lies in lib\empty, so it comes back through the folder entry the scan gave it.
  EXPECT_EQ(writtenFolders(), (std::vector<std::string>{"lib", "lib\\d7", "lib\\empty"}));
}

}  // namespace
}  // namespace hx::pack
