// Stored entries: what compression cannot shrink is kept as it is, and
// every reader gives it back as a compressed one.
#include <gtest/gtest.h>

#include "pack/pack_reader.h"
#include "pack_fixture.h"

namespace hx::pack::testing {
namespace {

std::string incompressible(std::size_t n) {
  std::string s(n, '\0');
  // The fixed seed makes every call return the same bytes, so tests can regenerate the expected
  // contents instead of keeping them.
  std::uint32_t x = 99;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    // Takes the top byte because the low bits of such a generator repeat after short periods; the
    // lowest one merely alternates, a pattern a compressor could use.
    c = static_cast<char>(x >> 24);
  }
  return s;
}

class StoredEntries : public PackFixture {
 protected:
  std::vector<PackItem> items() {
    return {fileItem("a.eid", "", incompressible(70000)), folderItem("Docs", "Docs"),
            fileItem("Readme.txt", "Docs", std::string(20000, 'r')), fileItem("empty.txt", "", "")};
  }
};

TEST_F(StoredEntries, OnlyWhatCompressionCannotShrinkIsStored) {
  PackWriterOptions options;
  options.storeIncompressible = true;
  makePack(items(), options);
  PackReader reader(files, kPack, build::kPackPassphrase);
  std::vector<std::tuple<std::string, bool, std::int32_t>> seen;
  // A stored block is as long as its file, so its size can be stated exactly. A compressed size
  // depends on the compressor, so -1 takes its place.
  for (const auto& e : reader.entries())
    if (!e.isFolder()) seen.emplace_back(e.displayPath(), e.isStored(), e.isStored() ? e.blockSize : -1);
  EXPECT_EQ(seen, (std::vector<std::tuple<std::string, bool, std::int32_t>>{
                      {"a.eid", true, 70000}, {"Docs\\Readme.txt", false, -1}, {"empty.txt", false, -1}}));
  // Folders and entries without a block are skipped, as there is nothing to read for them.
  for (const auto& e : reader.entries())
    if (!e.isFolder() && e.blockSize > 0) {
      const auto& bytes = reader.readBlock(e, e.name);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), e.name == "a.eid" ? incompressible(70000) : std::string(20000, 'r'));
    }
}

TEST_F(StoredEntries, WithoutTheOptionEverythingIsCompressedAsBefore) {
  makePack(items());
  PackReader reader(files, kPack, build::kPackPassphrase);
  for (const auto& e : reader.entries()) EXPECT_FALSE(e.isStored()) << e.displayPath();
}

TEST_F(StoredEntries, TheUnpackerGivesThemBackOnOneThreadOrMany) {
  PackWriterOptions options;
  options.storeIncompressible = true;
  makePack(items(), options);
  for (unsigned t : {1u, 2u}) {
    SCOPED_TRACE(t);
    // Must be set before unpack(), which copies it into the services it builds. The second round
    // unpacks the same pack over the files of the first.
    threads = t;
    unpack();
    EXPECT_EQ(files.contents(std::string(kDest) + "\\a.eid"), incompressible(70000));
    EXPECT_EQ(files.contents(std::string(kDest) + "\\Docs\\Readme.txt"), std::string(20000, 'r'));
    EXPECT_EQ(files.contents(std::string(kDest) + "\\empty.txt"), "");
  }
}

}  // namespace
}  // namespace hx::pack::testing
