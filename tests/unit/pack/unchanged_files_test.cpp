// A file that already holds an entry's bytes may stay as it is (a repair,
// the same release installed again): compared, not written. A file that
// differs in any way is written as before, and the unpacker leaves the same
// bytes either way.
#include <gtest/gtest.h>

#include "pack/entry_output.h"
#include "pack_fixture.h"
#include "pack_image.h"
#include "test_bytes.h"

namespace hx::pack::testing {
namespace {

constexpr const char* kTarget = "C:\\out\\a.txt";

class UnchangedFilesTest : public PackFixture {
 protected:
  UnchangedFilesTest() { log.keepUnchanged = true; }

  // `there` at the target (read-only when asked), a pack shipping `shipped`.
  void Prepare(const std::string& there, bool readOnly, const std::string& shipped) {
    files.setReadOnly(kTarget, false);
    files.deleteFile(kTarget);
    files.addFile(kTarget, there);
    files.setReadOnly(kTarget, readOnly);
    PackWriterOptions options;
    options.level = 1;  // blocks of 100 KB: a large file comes in pieces
    makePack({fileItem("a.txt", "", shipped)}, options);
    log.lines.clear();
    log.replaced.clear();
  }
};

TEST_F(UnchangedFilesTest, OnlyAFileWithTheSameBytesStays) {
  const std::string large = noisyText(1000000, 3);
  std::string lastDiffers = large, firstDiffers = large, middleDiffers = large;
  lastDiffers.back() ^= 1;
  firstDiffers.front() ^= 1;
  middleDiffers[large.size() / 2] ^= 1;
  struct Case {
    const char* behaviour;
    std::string there;
    bool readOnly;
    std::string shipped;
    bool stays;
  };
  const Case cases[] = {
      {"the same bytes", "unit A;\r\nend.\r\n", false, "unit A;\r\nend.\r\n", true},
      {"the same length, the last byte differs", "abcdeF", false, "abcdef", false},
      {"the same length, the first byte differs", "Abcdef", false, "abcdef", false},
      {"shorter", "abcde", false, "abcdef", false},
      {"longer", "abcdefg", false, "abcdef", false},
      {"empty", "", false, "abcdef", false},
      // Replaced as before: it ends writable, as every file unpacked.
      {"the same bytes, read-only", "abcdef", true, "abcdef", false},
      {"a large file, the same", large, false, large, true},
      {"a large file, its last byte differs", lastDiffers, false, large, false},
      {"a large file, its first byte differs", firstDiffers, false, large, false},
      {"a large file, a byte in its middle differs", middleDiffers, false, large, false},
  };
  for (const unsigned n : {1u, 2u})
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.behaviour) + ", " + std::to_string(n) + " threads");
      threads = n;
      Prepare(c.there, c.readOnly, c.shipped);
      const int writes = files.faults.calls("write");
      unpack();
      EXPECT_TRUE(files.contents(kTarget) == c.shipped);
      EXPECT_FALSE(files.isReadOnly(kTarget));
      EXPECT_EQ(log.lines, std::vector<std::string>{std::string(c.stays ? "U\t" : "F\t") + kTarget});
      EXPECT_EQ(log.replaced.size(), c.stays ? 0u : 1u);
      if (c.stays) {
        EXPECT_EQ(files.faults.calls("write"), writes);
      }
    }
}

// Whoever records the changes decides; without a recorder (setupkit
// extract) every file is written, and so is one too long to hold whole.
TEST_F(UnchangedFilesTest, WrittenAnewWhereTheRecorderSaysSoOrTheFileIsLong) {
  const std::string longest(static_cast<std::size_t>(EntryOutput::kLongestCompared) + 1, 'x');
  struct Case {
    const char* behaviour;
    bool recorderAllows;
    std::string bytes;
  };
  const Case cases[] = {
      {"the recorder wants it written", false, "abcdef"},
      {"longer than what is compared", true, longest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behaviour);
    Prepare(c.bytes, false, c.bytes);
    log.keepUnchanged = c.recorderAllows;
    unpack();
    EXPECT_EQ(log.lines, std::vector<std::string>{std::string("F\t") + kTarget});
    EXPECT_EQ(log.replaced.size(), 1u);
  }
  log.keepUnchanged = true;
  Prepare("abcdef", false, "abcdef");
  const int writes = files.faults.calls("write");
  unpack(false);
  EXPECT_GT(files.faults.calls("write"), writes);
}

// Damage found while comparing leaves the file as it was, not emptied.
TEST_F(UnchangedFilesTest, DamageFoundWhileComparingLeavesTheFileAsItWas) {
  const std::string large = noisyText(1000000, 5);
  for (const unsigned n : {1u, 2u}) {
    SCOPED_TRACE(std::to_string(n) + " threads");
    threads = n;
    Prepare(large, false, large);
    auto image = PackImage::decode(files.contents(kPack), build::kPackPassphrase);
    image.blocks[0][image.blocks[0].size() * 3 / 4] ^= 0x10;
    files.writeAll(kPack, image.encode(build::kPackPassphrase));
    EXPECT_NE(failure([&] { unpack(); }).find("file decompress error"), std::string::npos);
    EXPECT_TRUE(files.contents(kTarget) == large);
    EXPECT_EQ(log.lines, std::vector<std::string>{});
  }
}

// Another program holding the file open keeps it from being compared: it
// is replaced as before, which then fails as before, the file as it was.
TEST_F(UnchangedFilesTest, AFileHeldOpenIsNotComparedButReplaced) {
  Prepare("abcdef", false, "abcdef");
  const auto held = files.open(kTarget, platform::OpenMode::Read, platform::Share::DenyNone);
  EXPECT_NE(failure([&] { unpack(); }).find("Cannot create file \"C:\\out\\a.txt\""), std::string::npos);
  EXPECT_EQ(log.replaced, std::vector<std::string>{std::string(kTarget) + " = abcdef"});
  EXPECT_EQ(log.lines, std::vector<std::string>{});
  EXPECT_EQ(files.contents(kTarget), "abcdef");
}

}  // namespace
}  // namespace hx::pack::testing
