/*
 * Takes good packs apart, changes one thing, puts them together again under the same pass phrase
 * and checks how the unpacker fails. Because the image is enciphered anew, the change reaches the
 * code that reads the fields instead of showing up as garbled data. Mutations alter the header, a
 * decoded entry or the raw bytes of a record, and change() applies them while keeping the table
 * size in step. The tests then look at the error text and at what the fake file system holds,
 * which shows whether anything was written before the failure.
 */
#include <gtest/gtest.h>

#include <functional>

#include "pack/entry_path_check.h"
#include "pack_fixture.h"
#include "pack_image.h"
#include "test_bytes.h"

namespace hx::pack {
namespace {

using testing::fileItem;
using testing::folderItem;
using testing::PackImage;

class DamagedPackTest : public testing::PackFixture {
 protected:
  // A good pack of a folder and two files, taken apart.
  PackImage goodImage() {
    // The cases below address these by index: 0 is the folder, 1 is sub\a.txt and 2 is b.txt.
    // Error messages count records from 1, so index 1 appears as record 2.
    makePack({folderItem("sub", "sub"), fileItem("a.txt", "sub", "first file"), fileItem("b.txt", "", "second file")});
    return PackImage::decode(files.contents(kPack), build::kPackPassphrase);
  }
  void store(const PackImage& image) { files.writeAll(kPack, image.encode(build::kPackPassphrase)); }

  // Changes the pack, keeping TableSize in step with records that grew or shrank.
  template <class Change>
  static void change(PackImage& image, Change&& mutate) {
    const auto recordBytes = [&] {
      std::int64_t n = 0;
      for (const auto& r : image.records) n += static_cast<std::int64_t>(r.size());
      return n;
    };
    // Measured before the mutation, since only the difference is added to the table size.
    const std::int64_t before = recordBytes();
    mutate(image);
    // Read after the mutation so that header changes survive. A case that sets tableSize to -1
    // leaves the records alone, the difference is 0 and -1 is what gets stored; a record cut from
    // 54 to 30 bytes would lower the size by 24.
    PackHeader h = image.fields();
    h.tableSize += static_cast<std::int32_t>(recordBytes() - before);
    image.setFields(h);
  }
};

using Mutation = std::function<void(PackImage&)>;

// Wraps a change of header fields as a mutation. The callable is captured by value because the
// mutation is stored in a table and run after this function has returned.
Mutation header(std::function<void(PackHeader&)> change) {
  return [change](PackImage& image) {
    PackHeader h = image.fields();
    change(h);
    image.setFields(h);
  };
}

// Changes a decoded entry and writes it back as a record, so the name and path lengths still fit
// their text. Use it for wrong values in a record that is well formed.
Mutation entry(std::size_t index, std::function<void(FileEntry&)> change) {
  return [index, change](PackImage& image) {
    FileEntry e = image.entry(index);
    change(e);
    image.setEntry(index, e);
  };
}

// Edits the bytes of a record directly, which is the way to make its inner lengths disagree with
// its real size.
Mutation rawRecord(std::size_t index, std::function<void(std::vector<std::uint8_t>&)> change) {
  return [index, change](PackImage& image) { change(image.records[index]); };
}

// The message is compared as a prefix, so a case can leave off an ending that depends on
// compressed sizes.
struct DamageCase {
  const char* name;
  Mutation mutate;
  std::string message;
};

// Every damage is found while the file table is read, before anything is written.
TEST_F(DamagedPackTest, LengthsThatDisagreeFailBeforeWriting) {
  const std::string headerError = "UnpackArchive: error reading archive header: \r\n";
  // Offset 0 in the raw records is the name length. Offset 10 is the path length for the name
  // a.txt only; a name of another length would move it.
  const DamageCase cases[] = {
      {"no key record", header([](auto& h) { h.keyRecordCount = 0; }),
       headerError + "Error - archive key area is invalid (0 records of 32 bytes)"},
      {"key record too short", header([](auto& h) { h.keyRecordSize = 31; }),
       headerError + "Error - archive key area is invalid (1 records of 31 bytes)"},
      {"key area beyond the file", header([](auto& h) { h.keyRecordCount = 0x7FFFFFFF; }),
       headerError + "Error - archive key area reaches past the end of the file"},
      {"negative table size", header([](auto& h) { h.tableSize = -1; }), "UnpackArchive: invalid file table size: -1"},
      {"table larger than the file", header([](auto& h) { h.tableSize = 0x7FFFFFF0; }),
       "UnpackArchive: invalid file table size: 2147483632"},
      {"negative entry count", header([](auto& h) { h.entryCount = -5; }), "UnpackArchive: invalid entry count: -5"},
      {"more entries than the table can hold", header([](auto& h) { h.entryCount = 1000000; }),
       "UnpackArchive: invalid entry count: 1000000"},
      {"NameLen beyond the record", rawRecord(1, [](auto& r) { storeInt32(r.data(), 1000); }),
       "UnpackArchive: file table record 2: name and path lengths do not match its length 54"},
      {"negative NameLen", rawRecord(1, [](auto& r) { storeInt32(r.data(), -1); }),
       "UnpackArchive: file table record 2: name and path lengths do not match its length 54"},
      {"PathLen disagrees with L", rawRecord(1, [](auto& r) { storeInt32(r.data() + 10, 3); }),
       "UnpackArchive: file table record 2: name and path lengths do not match its length 54"},
      {"record shorter than an entry", rawRecord(2, [](auto& r) { r.resize(30); }),
       "UnpackArchive: file table record 3: name and path lengths do not match its length 30"},
      {"negative BlockSize", entry(2, [](auto& e) { e.blockSize = -1; }),
       "UnpackArchive: invalid sizes in entry \"b.txt\": unpacked size = 11, block size = -1"},
      {"negative UnpackedSize", entry(1, [](auto& e) { e.unpackedSize = -7; }),
       "UnpackArchive: invalid sizes in entry \"sub\\a.txt\": unpacked size = -7, block size = " },
      {"blocks beyond the data area", entry(2, [](auto& e) { e.blockSize = 0x7FFF0000; }),
       "UnpackArchive: the file blocks reach past the data area ("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so one case's damage cannot reach the next.
    PackImage image = goodImage();
    change(image, c.mutate);
    store(image);
    const std::string message = failure([&] { unpack(); });
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
    // Files, folders and log are all checked: an entry ahead of the damaged one must leave no
    // trace either.
    EXPECT_EQ(writtenFiles(), (std::map<std::string, std::string>{}));
    EXPECT_EQ(writtenFolders(), std::vector<std::string>{});
    EXPECT_TRUE(log.lines.empty());
  }
}

// The last record claims more bytes than the file holds. Lengths near 4 GiB
// wrap an offset-plus-length sum where size_t has 32 bits, as in the
// programs we ship.
TEST_F(DamagedPackTest, RecordLengthReachingPastTheFile) {
  // The comma expression runs goodImage() only to write the pack; the image is dropped and the
  // file's bytes are kept.
  const std::string good = (goodImage(), files.contents(kPack));
  const auto image = PackImage::decode(good, build::kPackPassphrase);
  // The last record ends the file and its 4-byte length stands right before it, so stepping back
  // over both gives the offset of that length.
  const std::size_t lastRecord = good.size() - 4 - image.records.back().size();
  // 5000 is simply too long, and 0x80000000 is the first value that turns negative as a signed
  // 32-bit number. With 32 bits, offset 0x200 plus 0xFFFFFFF0 wraps to 0x1F0, which would look
  // like a place inside the file.
  for (const std::uint32_t length : {5000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFF00u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    std::string bytes = good;
    // Written straight into the encoded bytes, as this length is stored outside the enciphered
    // record.
    storeUInt32(reinterpret_cast<std::uint8_t*>(bytes.data() + lastRecord), length);
    files.writeAll(kPack, bytes);
    EXPECT_EQ(failure([&] { unpack(); }),
              "UnpackArchive: file table record 3 reaches past the end of the file, length = " +
                  std::to_string(length));
  }
}

// The message is the whole text after the fixed beginning, with name and path joined as the
// unpacker reports them.
struct PathCase {
  const char* name;
  std::string entryName;
  std::string entryPath;
  std::string message;
};

TEST_F(DamagedPackTest, UnsafeNamesAndPathsAreRefused) {
  const PathCase cases[] = {
      {"parent in the name", "..\\evil.txt", "", "\"..\\evil.txt\": it leads out of its folder."},
      {"parent with forward slashes", "../../evil.txt", "", "\"../../evil.txt\": it leads out of its folder."},
      {"parent in the path", "x.txt", "sub\\..\\..", "\"sub\\..\\..\\x.txt\": it leads out of its folder."},
      {"three dots, which Windows trims to two", "x.txt", "...", "\"...\\x.txt\": it leads out of its folder."},
      {"dots and a space", "x", ". .", "\". .\\x\": it leads out of its folder."},
      {"absolute path", "x.txt", "\\Windows", "\"\\Windows\\x.txt\": it is an absolute path."},
      {"absolute name", "\\autoexec.bat", "", "\"\\autoexec.bat\": it is an absolute path."},
      {"UNC path", "x", "\\\\server\\share", "\"\\\\server\\share\\x\": it is an absolute path."},
      {"drive", "x.txt", "C:\\Windows", "\"C:\\Windows\\x.txt\": it names a drive or a stream."},
      {"drive-relative name", "C:x.txt", "", "\"C:x.txt\": it names a drive or a stream."},
      {"alternate data stream", "a.txt:secret", "", "\"a.txt:secret\": it names a drive or a stream."},
      {"device name", "NUL.txt", "", "\"NUL.txt\": it names a device."},
      {"device name in the path", "x", "sub\\com1", "\"sub\\com1\\x\": it names a device."},
      {"control character", "a\tb", "", "\"a\tb\": it contains a control character."},
      {"no name", "", "sub", "\"sub\\\": it has no name."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackImage image = goodImage();
    // The last entry is the one changed, so the test also shows that the good folder and file
    // before it are not written. The new name has another length, which is why change() must
    // correct the table size.
    change(image, entry(2, [&](FileEntry& e) {
             e.name = c.entryName;
             e.path = c.entryPath;
           }));
    store(image);
    EXPECT_EQ(failure([&] { unpack(); }), "UnpackArchive: refused entry " + c.message);
    EXPECT_EQ(writtenFiles(), (std::map<std::string, std::string>{}));
    EXPECT_EQ(outsideDestination(), std::vector<std::string>{});
  }
}

TEST(EntryPathCheck, HarmlessNamesPass) {
  // Near misses of the refused forms: dots inside a longer name, device names with too many or
  // missing digits, and a byte of 0xEF, which is negative where char is signed but is no control
  // character.
  for (const char* path : {"", "a", "a\\b\\c", "a\\", ".", ".\\a", "..a", "a..", "a..b", "console", "COM10", "nul1", "LPT",
                           "na\xefve", "x y"})
    EXPECT_EQ(unsafePathReason(path), "") << path;
}

TEST_F(DamagedPackTest, DamagedBlockFailsAtItsFileAndKeepsTheEarlierOnes) {
  makePack({fileItem("a.txt", "", "first file"), fileItem("b.txt", "", testing::noisyText(4000))});
  auto image = PackImage::decode(files.contents(kPack), build::kPackPassphrase);
  // One flipped bit in the middle of the second file's data leaves the table intact, so the
  // failure comes while unpacking, not while reading the table.
  image.blocks[1][image.blocks[1].size() / 2] ^= 0x01;
  store(image);
  const std::string message = failure([&] { unpack(); });
  // A search with rfind from position 0 matches only at the start. The number after k is left
  // open.
  EXPECT_EQ(message.rfind("UnpackArchive: file decompress error, bsize = " + std::to_string(image.blocks[1].size()) +
                              ", k = ",
                          0),
            0u)
      << message;
  EXPECT_NE(message.find(", file: C:\\out\\b.txt."), std::string::npos) << message;
  EXPECT_EQ(files.contents("C:\\out\\a.txt"), "first file");
  // The failing file is logged too, so a log line does not prove that the file was completed.
  EXPECT_EQ(log.lines, (std::vector<std::string>{"F\tC:\\out\\a.txt", "F\tC:\\out\\b.txt"}));
}

TEST_F(DamagedPackTest, ForgedUnpackedSizeCostsNoMemory) {
  makePack({fileItem("a.txt", "", "tiny")});
  auto image = PackImage::decode(files.contents(kPack), build::kPackPassphrase);
  // Applied without change(), because a new number in a fixed-width field leaves the record's
  // length as it was.
  entry(0, [](FileEntry& e) { e.unpackedSize = 0x7FFFFFFF; })(image);
  store(image);
  // The k of 4 is the number of bytes in "tiny", against 2147483647 announced.
  EXPECT_EQ(failure([&] { unpack(); }), "UnpackArchive: file decompress error, bsize = " +
                                            std::to_string(image.blocks[0].size()) + ", k = 4, file: C:\\out\\a.txt.");
}

TEST_F(DamagedPackTest, TruncatedPacksNeverReadPastTheEnd) {
  makePack({folderItem("sub", "sub"), fileItem("a.txt", "sub", testing::noisyText(3000)), fileItem("b.txt", "", "b")});
  const std::string whole = files.contents(kPack);
  // The pairs 149 and 150, 181 and 182 cut just before and right at two offsets that lie 32 bytes
  // apart, the length of a key record.
  for (std::size_t keep : {std::size_t{0}, std::size_t{4}, std::size_t{149}, std::size_t{150}, std::size_t{181},
                           std::size_t{182}, whole.size() / 2, whole.size() - 1}) {
    files.writeAll(kPack, whole.substr(0, keep));
    // The wording differs with the cut, so any message will do. An exception of a type other than
    // hx::Error would escape failure() and fail the test.
    EXPECT_NE(failure([&] { unpack(); }), "") << keep;
    EXPECT_EQ(outsideDestination(), std::vector<std::string>{}) << keep;
  }
}

}  // namespace
}  // namespace hx::pack
