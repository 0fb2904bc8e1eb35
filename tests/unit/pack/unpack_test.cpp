/*
 * Packs a few entries into an archive on a fake file system, unpacks it and compares the results:
 * files, folders, the recorder's lines, progress and error messages. The fixture holds the shared
 * state: makePack leaves the pack at kPack, unpacking writes below kDest, and files, log and
 * system keep the effects for the assertions. That state survives from one unpack to the next
 * within a test, so loops reset it or measure counters as differences. Damaged packs start as good
 * ones, decoded into a PackImage, changed and encoded again with the same pass phrase.
 */
#include <gtest/gtest.h>

#include "pack/pack_reader.h"
#include "pack_fixture.h"
#include "pack_image.h"
#include "test_bytes.h"

namespace hx::pack {
namespace {

using testing::fileItem;
using testing::folderItem;
using Files = std::map<std::string, std::string>;
using Folders = std::vector<std::string>;

// gtest builds a new fixture object for each TEST_F, so leftovers can pass between the rows of a
// loop but not from one test to another.
class UnpackArchiveTest : public testing::PackFixture {};

// One row: the entries to pack, then the state expected after unpacking. Paths in files and
// folders are relative to the destination.
struct RoundTrip {
  const char* name;
  std::vector<PackItem> items;
  Files files;
  Folders folders;
};

// A folder is expected even when the pack has no entry for it: "sub\\" on a file is enough to
// create sub, and a folder entry that comes after its file adds no second folder.
TEST_F(UnpackArchiveTest, RoundTripsThroughTheWriter) {
  // bzip2's level 1 puts at most 100,000 bytes into a block, so 350,000 bytes make three full
  // blocks and a part of a fourth.
  const std::string big = testing::noisyText(350000, 7);  // four bzip2 blocks at level 1
  const RoundTrip cases[] = {
      {"one file at the top", {fileItem("a.txt", "", "alpha")}, {{"a.txt", "alpha"}}, {}},
      {"empty file", {fileItem("empty.dat", "", "")}, {{"empty.dat", ""}}, {}},
      {"empty folder", {folderItem("void", "void")}, {}, {"void"}},
      {"nested folders",
       {folderItem("a", "a"), folderItem("b", "a\\b"), fileItem("deep.txt", "a\\b", "deep"), fileItem("top", "a", "t")},
       {{"a\\b\\deep.txt", "deep"}, {"a\\top", "t"}},
       {"a", "a\\b"}},
      {"a file before its folder's entry",
       {fileItem("x.txt", "late", "x"), folderItem("late", "late")},
       {{"late\\x.txt", "x"}},
       {"late"}},
      {"path with a trailing backslash", {fileItem("t.txt", "sub\\", "t")}, {{"sub\\t.txt", "t"}}, {"sub"}},
      {"file over several bzip2 blocks", {fileItem("big.bin", "", big)}, {{"big.bin", big}}, {}},
      {"odd name characters",
       {fileItem("na\xefve caf\xe9 \x80 #1 (copy).txt", "\xdcml\xe4ut & co", "odd"),
        fileItem("..dots..and spaces", "", "d")},
       {{"\xdcml\xe4ut & co\\na\xefve caf\xe9 \x80 #1 (copy).txt", "odd"}, {"..dots..and spaces", "d"}},
       {"\xdcml\xe4ut & co"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new file system per row keeps the previous row's files out of writtenFiles. The
    // destination has to be added again, since UnpackArchive refuses one that does not exist.
    files = fakes::FakeFileSystem();
    files.addFolder(kDest);
    log.lines.clear();
    PackWriterOptions options;
    // The block count worked out for the big file holds at this level; a higher one would fit the
    // text into fewer blocks.
    options.level = 1;
    makePack(c.items, options);
    unpack();
    EXPECT_EQ(writtenFiles(), c.files);
    EXPECT_EQ(writtenFolders(), c.folders);
    EXPECT_EQ(outsideDestination(), std::vector<std::string>{});
  }
}

// The recorder gets one D line per folder level really created, outermost first and with a
// trailing backslash, and an F line per file. C:\out\have exists beforehand, so neither the file
// below it nor its own folder entry yields a line for it.
TEST_F(UnpackArchiveTest, RecordsEveryFolderAndFileItCreates) {
  files.addFolder("C:\\out\\have");
  makePack({fileItem("f1", "have\\new\\deeper", "1"), folderItem("have", "have"), folderItem("e", "e"),
            fileItem("f2", "", "")});
  unpack(true);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"D\tC:\\out\\have\\new\\", "D\tC:\\out\\have\\new\\deeper\\",
                                                 "F\tC:\\out\\have\\new\\deeper\\f1", "D\tC:\\out\\e\\",
                                                 "F\tC:\\out\\f2"}));
  // Unpacking leaves the destination, without its trailing backslash, as the current folder.
  EXPECT_EQ(files.currentFolder(), "C:\\out");
}

TEST_F(UnpackArchiveTest, DestinationWithOrWithoutBackslashAndWithoutLogging) {
  makePack({fileItem("a", "", "A"), fileItem("b", "", "B")});
  // The second pass writes over the first pass's files, so both spellings of the destination must
  // lead to the same two paths.
  for (const char* dest : {"C:\\out", "C:\\out\\"}) {
    UnpackArchive(services(), kPack, dest, {}, 0, 1, false);
    EXPECT_EQ(writtenFiles(), (Files{{"a", "A"}, {"b", "B"}})) << dest;
  }
  // Covers both passes: with the last argument false, even newly written files are not reported to
  // the recorder.
  EXPECT_TRUE(log.lines.empty());
}

// The rows share one good pack and differ in the arguments. A missing folder has two messages:
// "directory2" when logging is off, so that nobody may create it, and "directory" when the
// recorder was asked and refused. An empty destination is reported as "\\" because the backslash
// is added before the path is checked.
TEST_F(UnpackArchiveTest, CallerMistakesAndMissingFolders) {
  makePack({fileItem("f", "sub", "x")});
  files.addFile("C:\\broken.pak", "");
  struct Case {
    const char* name;
    std::string archive;
    std::string dest;
    bool logChanges;
    bool refuseFolders;
    int opens;  // the pack is not opened before the caller's arguments are checked
    const char* message;
  } cases[] = {
      {"no archive name", "", kDest, true, false, 0, "UnpackArchive: no name specified"},
      {"destination missing", kPack, "C:\\nowhere", true, false, 0, "UnpackArchive: invalid path: C:\\nowhere\\"},
      {"destination empty", kPack, "", true, false, 0, "UnpackArchive: invalid path: \\"},
      {"pack missing", "C:\\missing.pak", kDest, true, false, 1,
       "Cannot open file \"C:\\missing.pak\". The system cannot find the file specified."},
      {"pack shorter than its header", "C:\\broken.pak", kDest, true, false, 1,
       "UnpackArchive: error reading archive header: \r\nStream read error"},
      {"folder missing and logging off", kPack, kDest, false, false, 1,
       "UnpackArchive: can not create directory2: C:\\out\\sub\\"},
      {"the log cannot create the folder", kPack, kDest, true, true, 1,
       "UnpackArchive: can not create directory: C:\\out\\sub\\"},
  };
  for (const auto& c : cases) {
    // Set for each row, so that a refusal cannot carry over into the next one.
    log.refuseFolders = c.refuseFolders;
    // The fake's counter runs on through the whole test, so the opens of one row are the
    // difference from this reading.
    const int opensBefore = files.faults.calls("open");
    EXPECT_EQ(failure([&] { UnpackArchive(services(), c.archive, c.dest, {}, 0, 1, c.logChanges); }), c.message) << c.name;
    EXPECT_EQ(files.faults.calls("open") - opensBefore, c.opens) << c.name;
    EXPECT_EQ(writtenFiles(), Files{}) << c.name;
  }
}

// The wrong pass phrase shows as a checksum failure while the header is read, which is before an
// entry can be unpacked, so the destination stays empty.
TEST_F(UnpackArchiveTest, WrongPassPhraseFailsTheChecksumAndWritesNothing) {
  makePack({fileItem("a", "", "A")});
  UnpackServices other = services();
  other.headerPassphrase = "another vendor's pass phrase";
  EXPECT_EQ(failure([&] { UnpackArchive(other, kPack, kDest, {}, 0, 1, true); }),
            "UnpackArchive: error reading archive header: \r\nError - archive header checksum comparison failed");
  EXPECT_EQ(writtenFiles(), Files{});
}

// The old file's read-only mark must neither stop the replacement nor pass on to the new file.
TEST_F(UnpackArchiveTest, ReplacesAnExistingFileEvenWhenReadOnly) {
  files.addFile("C:\\out\\ro.txt", "old contents");
  files.setReadOnly("C:\\out\\ro.txt", true);
  makePack({fileItem("ro.txt", "", "new")});
  unpack();
  EXPECT_EQ(files.contents("C:\\out\\ro.txt"), "new");
  EXPECT_FALSE(files.isReadOnly("C:\\out\\ro.txt"));
}

// Whoever records the changes may keep a file before it is written anew;
// when it cannot, the file stays as it was.
TEST_F(UnpackArchiveTest, TellsTheRecorderBeforeAnExistingFileIsWrittenAnew) {
  // The recorder's line holds the old contents, which proves that it was told while they were
  // still in place. The pack's second file, fresh.txt, has nothing to replace and must not show up
  // in log.replaced.
  files.addFile("C:\\out\\old.txt", "old contents");
  makePack({fileItem("old.txt", "", "new"), fileItem("fresh.txt", "", "fresh")});
  unpack();
  EXPECT_EQ(log.replaced, std::vector<std::string>{"C:\\out\\old.txt = old contents"});

  // The first unpack replaced the contents, so they are put back before the refusal is tried.
  files.writeAll("C:\\out\\old.txt", "old contents");
  log.refuseReplacing = true;
  EXPECT_EQ(failure([&] { unpack(); }), "cannot keep C:\\out\\old.txt");
  EXPECT_EQ(files.contents("C:\\out\\old.txt"), "old contents");
}

// On a disk whose names are matched without case, looking for a name that
// is not there costs a look through the whole folder: each target is looked
// for once, but for a file that stays in the way until the stream clears it.
TEST_F(UnpackArchiveTest, EachTargetIsLookedForOnce) {
  // Each row describes the file in the way (present, read-only, moved aside by the recorder) and
  // the number of fileExists calls that unpacking may spend on it.
  struct Case {
    const char* behaviour;
    bool there, readOnly, moved;
    int looks;
  };
  const Case cases[] = {
      {"a new file", false, false, false, 1},
      {"a file there, deleted", true, false, false, 1},
      {"a file there, moved aside by the recorder", true, false, true, 1},
      {"a read-only file, which deleting leaves there", true, true, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    // Clears what the previous row unpacked, so that the first column alone decides whether a file
    // is in the way.
    files.deleteFile("C:\\out\\a.txt");
    if (c.there) files.addFile("C:\\out\\a.txt", "old contents");
    files.setReadOnly("C:\\out\\a.txt", c.readOnly);
    log.moveReplaced = c.moved;
    log.replaced.clear();
    makePack({fileItem("a.txt", "", "new")});
    // Read after makePack and right before unpack, so that calls made during the preparation are
    // not counted.
    const int before = files.faults.calls("fileExists");
    unpack();
    EXPECT_EQ(files.faults.calls("fileExists") - before, c.looks);
    EXPECT_EQ(files.contents("C:\\out\\a.txt"), "new");
    EXPECT_FALSE(files.isReadOnly("C:\\out\\a.txt"));
    // The recorder hears of a replaced file exactly once, however it is then cleared away, and
    // hears nothing when no file was there.
    EXPECT_EQ(log.replaced.size(), c.there ? 1u : 0u);
  }
}

// Without logging a missing folder is an error instead of being created, even if the pack holds
// nothing else. The same pack then unpacks with logging on, so the failed attempt leaves nothing
// behind that blocks the next one.
TEST_F(UnpackArchiveTest, FolderEntriesNeedLogging) {
  makePack({folderItem("only", "only")});
  EXPECT_EQ(failure([&] { unpack(false); }), "UnpackArchive: can not create directory2: C:\\out\\only\\");
  unpack(true);
  EXPECT_TRUE(files.folderExists("C:\\out\\only"));
}

// Step 2 of 4 covers the range from 25 to 50 percent. The first report must already lie above 25,
// since bytes have been unpacked by then, and the last must reach 50 exactly: (1 + 1) / 4.
TEST_F(UnpackArchiveTest, ProgressOfTheSecondOfFourSteps) {
  makePack({fileItem("a", "", testing::noisyText(3000, 1)), fileItem("empty", "", ""), folderItem("d", "d"),
            fileItem("b", "d", testing::noisyText(9000, 2)), fileItem("c", "", testing::noisyText(500, 3))});
  std::vector<int> reports;
  unpack(true, [&](int p) { reports.push_back(p); }, 2, 4);
  ASSERT_EQ(reports.size(), 3u);  // one per block; the empty file and the folder report nothing
  EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
  EXPECT_GT(reports.front(), 25);
  EXPECT_EQ(reports.back(), 50);
}

// Without records and entries there is no occasion to report or to pump messages, and no division
// by a total of zero may surface as an error.
TEST_F(UnpackArchiveTest, EmptyPackWritesAndReportsNothing) {
  makePack({});
  int reports = 0;
  unpack(true, [&](int) { ++reports; }, 1, 1);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(writtenFiles(), Files{});
  EXPECT_EQ(system.messagePumps, 0);
}

// The percentage is 100 * (stepIndex - 1 + done / total) / stepCount. For 1 of 3 in step 2 of 4
// that is 100 * (1 + 0.333) / 4 = 33.3, hence 33. Ties go to the even neighbour: 12.5 gives 12,
// but 37.5 gives 38.
TEST(ProgressPercent, NearestIntegerWithTiesToEven) {
  struct Case {
    std::int64_t done, total;
    int stepIndex, stepCount;
    int percent;
  } cases[] = {
      {1, 8, 1, 1, 12},  // 12.5
      {3, 8, 1, 1, 38},  // 37.5
      {5, 8, 1, 1, 62},  // 62.5
      {1, 2, 1, 1, 50},   {1, 3, 2, 4, 33}, {2, 3, 1, 1, 67}, {8, 8, 3, 3, 100},
      {1, 1, 1, 8, 12},  // 12.5
      {1, 1, 1, 0, 0},   // a zero step count reports 0 rather than failing
  };
  for (const auto& c : cases)
    EXPECT_EQ(progressPercent(c.done, c.total, c.stepIndex, c.stepCount), c.percent)
        << c.done << "/" << c.total << " step " << c.stepIndex << " of " << c.stepCount;
}

// Three records are read and three entries unpacked, folders included, with one pump before each:
// six in all.
TEST_F(UnpackArchiveTest, PumpsMessagesBeforeEachRecordAndEachEntry) {
  makePack({fileItem("a", "", "A"), folderItem("d", "d"), fileItem("b", "d", "B")});
  unpack();
  EXPECT_EQ(system.messagePumps, 3 + 3);
}

TEST_F(UnpackArchiveTest, CancelStopsBetweenFilesAndKeepsWhatWasWritten) {
  makePack({fileItem("1", "", "one"), fileItem("2", "", "two"), fileItem("3", "", "three")});
  UnpackServices s = services();
  // Reading the three records pumps three times and the first two entries twice more, so the count
  // is 5 when the second entry is about to be unpacked. The first file and its F line stay, and
  // the later files are not begun.
  s.cancelRequested = [&] { return system.messagePumps == 3 + 2; };  // at the second entry
  EXPECT_THROW(UnpackArchive(s, kPack, kDest, {}, 0, 1, true), Cancelled);
  EXPECT_EQ(writtenFiles(), (Files{{"1", "one"}}));
  EXPECT_EQ(log.lines, std::vector<std::string>{"F\tC:\\out\\1"});
}

// In the message, k is the number of bytes decoded. "twelve bytes" announced as 15 ends at k = 12.
// "fourteen bytes" announced as 10 would give 14, but decoding stops one byte past the announced
// length, at k = 11.
TEST_F(UnpackArchiveTest, BlockOfAnotherLengthThanAnnouncedNamesBothLengths) {
  makePack({fileItem("a.txt", "", "twelve bytes"), fileItem("b.txt", "", "fourteen bytes")});
  auto image = testing::PackImage::decode(files.contents(kPack), build::kPackPassphrase);
  FileEntry a = image.entry(0), b = image.entry(1);
  a.unpackedSize = 15;  // longer than the stream
  b.unpackedSize = 10;  // shorter than the stream: decoding stops one byte past it
  image.setEntry(0, a);
  files.writeAll(kPack, image.encode(build::kPackPassphrase));
  EXPECT_EQ(failure([&] { unpack(); }), "UnpackArchive: file decompress error, bsize = " +
                                            std::to_string(a.blockSize) + ", k = 12, file: C:\\out\\a.txt.");
  // The first entry gets its true length back, so that unpacking passes it and fails at the
  // second. The end state then shows a.txt whole and b.txt created but empty.
  a.unpackedSize = 12;
  image.setEntry(0, a);
  image.setEntry(1, b);
  files.writeAll(kPack, image.encode(build::kPackPassphrase));
  EXPECT_EQ(failure([&] { unpack(); }), "UnpackArchive: file decompress error, bsize = " +
                                            std::to_string(b.blockSize) + ", k = 11, file: C:\\out\\b.txt.");
  EXPECT_EQ(writtenFiles(), (Files{{"a.txt", "twelve bytes"}, {"b.txt", ""}}));
}

// A large file is written as it is decoded; damage found after the first
// window was written still leaves the file empty and the files before it whole.
TEST_F(UnpackArchiveTest, DamageFoundPartWayThroughALargeFileLeavesItEmpty) {
  // At up to 100,000 bytes a block this needs at least 25 bzip2 blocks, so damage three quarters
  // into the stream lies well behind its start.
  const std::string large = testing::noisyText(2500000, 7);
  PackWriterOptions options;
  options.level = 1;
  makePack({fileItem("a.txt", "", "first"), fileItem("large.bin", "", large), fileItem("c.txt", "", "last")}, options);
  auto image = testing::PackImage::decode(files.contents(kPack), build::kPackPassphrase);
  // Flips a single bit and leaves the block's size alone, so bsize in the message still equals the
  // entry's blockSize. Index 1 is large.bin, the second item packed.
  image.blocks[1][image.blocks[1].size() * 3 / 4] ^= 0x10;
  files.writeAll(kPack, image.encode(build::kPackPassphrase));
  // One and two threads must give the same message and leave the same files. The second pass runs
  // over what the first one left, and c.txt is absent after both because unpacking stops at the
  // damage.
  for (unsigned n : {1u, 2u}) {
    SCOPED_TRACE(std::to_string(n) + " threads");
    threads = n;
    EXPECT_EQ(failure([&] { unpack(); }),
              "UnpackArchive: file decompress error, bsize = " + std::to_string(image.entry(1).blockSize) +
                  ", k = 2500000, file: C:\\out\\large.bin.");
    EXPECT_EQ(writtenFiles(), (Files{{"a.txt", "first"}, {"large.bin", ""}}));
  }
}

// Compares the reader's list with the items packed and its totals with the writer's own summary.
// "contents" has 8 bytes, and an empty file takes no block at all, so its blockSize is 0.
TEST_F(UnpackArchiveTest, ReaderListsWhatTheWriterPacked) {
  const auto summary = makePack({folderItem("d", "d"), fileItem("f", "d", "contents"), fileItem("g", "", "")});
  PackReader reader(files, kPack, build::kPackPassphrase);
  ASSERT_EQ(reader.entries().size(), 3u);
  EXPECT_EQ(reader.entries()[1].displayPath(), "d\\f");
  EXPECT_EQ(reader.entries()[1].unpackedSize, 8);
  EXPECT_EQ(reader.entries()[2].blockSize, 0);
  EXPECT_EQ(reader.totalBytes(), summary.blockBytes);
  EXPECT_EQ(reader.fileSize(), summary.packSize);
  // The block comes back already decompressed, so it can be compared with the text that was
  // packed.
  const auto bytes = reader.readBlock(reader.entries()[1], "d\\f");
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "contents");
}

}  // namespace
}  // namespace hx::pack
