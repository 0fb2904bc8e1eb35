// The one file's payload: written behind the program, found again before
// and after signing, refused whole when any byte of it changed.
#include <gtest/gtest.h>

#include <functional>

#include "one_file_fixture.h"
#include "onefile/payload_format.h"
#include "onefile/payload_reader.h"
#include "pack/file_slice.h"
#include "pack/pack_reader.h"

namespace hx::onefile::testing {
namespace {

class Payload : public OneFileFixture {
 protected:
  std::unique_ptr<platform::File> openOneFile() {
    return fake.files.open(kOneFile, platform::OpenMode::Read, platform::Share::DenyWrite);
  }
  void unpackInto(const std::string& folder) {
    auto file = openOneFile();
    const auto place = findPayload(*file);
    fake.files.addFolder(folder);
    unpackPayload(std::move(file), place, fake.files, folder, {});
  }
  std::string damage(const std::function<void(std::string&)>& change) {
    std::string bytes = fake.files.contents(kOneFile);
    change(bytes);
    fake.files.writeAll(kOneFile, bytes);
    try {
      auto file = openOneFile();
      findPayload(*file);
    } catch (const DamagedProgram& e) {
      return e.message();
    }
    return "";
  }
};

TEST_F(Payload, TheFolderComesBackByteForByteBehindTheProgram) {
  const auto summary = writeOneFile();
  const std::string bytes = fake.files.contents(kOneFile);
  EXPECT_EQ(bytes.substr(0, 512), fakeProgram());
  EXPECT_EQ(summary.bootstrapperBytes, 512);
  EXPECT_EQ(summary.folderBytes, 3000 + 37 + 5000 + 7);
  EXPECT_EQ(summary.fileBytes, static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(bytes.size() % 8, 0u) << "the trailer ends where a certificate table may start";
  EXPECT_FALSE(fake.files.fileExists(std::string(kOneFile) + ".pack"));

  auto file = openOneFile();
  const auto place = findPayload(*file);
  EXPECT_EQ(place.offset, 512);
  EXPECT_EQ(place.productName, "Halvex Controls 1.0");
  unpackInto("C:\\Temp\\Unpacked\\");
  for (const char* name : {"setup.exe", "setup.ini", "Shared.eid", "Docs\\Readme.txt"})
    EXPECT_EQ(fake.files.contents(std::string("C:\\Temp\\Unpacked\\") + name),
              fake.files.contents(std::string(kFolder) + name))
        << name;
}

TEST_F(Payload, APackAlreadyCompressedIsStoredAndTheRestCompressed) {
  writeOneFile();
  auto file = openOneFile();
  const auto place = findPayload(*file);
  pack::PackReader reader(std::make_unique<pack::FileSlice>(std::move(file), place.offset, place.size),
                          build::kPackPassphrase);
  std::map<std::string, std::pair<bool, std::int32_t>> storage;
  for (const auto& e : reader.entries())
    if (!e.isFolder()) storage[e.displayPath()] = {e.isStored(), e.blockSize};
  EXPECT_EQ(storage["Shared.eid"], (std::pair<bool, std::int32_t>{true, 5000}));
  EXPECT_FALSE(storage["setup.exe"].first);
  EXPECT_LT(storage["setup.exe"].second, 200) << "3000 equal bytes compress to little";
}

TEST_F(Payload, TheSameSeedGivesTheSameBytesAndAnotherSeedOthers) {
  writeOneFile(7);
  const std::string first = fake.files.contents(kOneFile);
  fake.files.deleteFile(kOneFile);
  writeOneFile(7);
  EXPECT_EQ(fake.files.contents(kOneFile), first);
  fake.files.deleteFile(kOneFile);
  writeOneFile(8);
  EXPECT_NE(fake.files.contents(kOneFile), first);
}

TEST_F(Payload, ASignatureBehindTheTrailerIsSkipped) {
  writeOneFile();
  fake.files.writeAll(kOneFile, signedCopy(fake.files.contents(kOneFile)));
  unpackInto("C:\\Temp\\Signed\\");
  EXPECT_EQ(fake.files.contents("C:\\Temp\\Signed\\Shared.eid"), fake.files.contents(std::string(kFolder) + "Shared.eid"));
}

TEST_F(Payload, PaddingASigningToolPutsBeforeTheCertificateIsSkipped) {
  writeOneFile();
  std::string bytes = fake.files.contents(kOneFile) + std::string(8, '\0');
  bytes = signedCopy(bytes);
  fake.files.writeAll(kOneFile, bytes);
  EXPECT_EQ(damage([](std::string&) {}), "it holds no setup folder")
      << "eight zero bytes are more than alignment asks for";
  fake.files.deleteFile(kOneFile);
  writeOneFile();
  fake.files.writeAll(kOneFile, signedCopy(fake.files.contents(kOneFile) + std::string(7, '\0')));
  EXPECT_EQ(damage([](std::string&) {}), "");
}

TEST_F(Payload, ASignedProgramIsRefusedAsTheBootstrapper) {
  fake.files.writeAll(kProgram, signedCopy(fakeProgram()));
  try {
    writeOneFile();
    FAIL() << "a signed bootstrapper was taken";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(),
                 "cannot use C:\\Programs\\onefile.exe as the one file's program: it is signed already; the one file "
                 "is signed as a whole, so take the unsigned program");
  }
  EXPECT_FALSE(fake.files.fileExists(kOneFile));
}

TEST_F(Payload, AFailedWriteLeavesNeitherTheFileNorItsPack) {
  fake.files.quotaBytes = fake.files.usedBytes() + 9000;
  EXPECT_THROW(writeOneFile(), Error);
  EXPECT_FALSE(fake.files.fileExists(kOneFile));
  EXPECT_FALSE(fake.files.fileExists(std::string(kOneFile) + ".pack"));
}

// Each change to the written file, and what the program then says is wrong.
struct DamageCase {
  const char* what;
  std::function<void(std::string&)> change;
  const char* reason;
};

std::size_t trailerAt(const std::string& bytes) { return bytes.size() - kTrailerSize; }

TEST_F(Payload, EveryDamageIsRefusedBeforeAnythingIsUnpacked) {
  const DamageCase cases[] = {
      {"a byte of the pack", [](std::string& b) { b[512 + 700] ^= 1; },
       "its setup folder was changed or damaged after it was built"},
      {"a byte half-way", [](std::string& b) { b[b.size() / 2] ^= 0x40; },
       "its setup folder was changed or damaged after it was built"},
      {"a letter of the product name", [](std::string& b) { b[trailerAt(b) - 3] = 'X'; },
       "its setup folder was changed or damaged after it was built"},
      {"the digest", [](std::string& b) { b[trailerAt(b) + kDigestOffset + 5] ^= 1; },
       "its setup folder was changed or damaged after it was built"},
      {"the pack's length, by one",
       [](std::string& b) { ++b[trailerAt(b) + kPayloadSizeOffset]; },
       "its setup folder was changed or damaged after it was built"},
      {"the pack's start, far off",
       [](std::string& b) { b[trailerAt(b) + kPayloadOffsetOffset + 1] ^= 0x10; },
       "its setup folder is incomplete"},
      {"the name's length, too long",
       [](std::string& b) { pack::storeUInt32(reinterpret_cast<std::uint8_t*>(&b[trailerAt(b) + kNameSizeOffset]), 5000); },
       "its setup folder is incomplete"},
      {"a later trailer version",
       [](std::string& b) { b[trailerAt(b) + kTrailerVersionOffset] = 2; },
       "its setup folder is of a later version (2)"},
      {"the trailer's mark", [](std::string& b) { b[trailerAt(b) + 2] = 'x'; }, "it holds no setup folder"},
      {"the last byte cut off", [](std::string& b) { b.pop_back(); }, "it holds no setup folder"},
      {"the trailer cut off", [](std::string& b) { b.resize(trailerAt(b)); }, "it holds no setup folder"},
      {"only the program left", [](std::string& b) { b.resize(512); }, "it holds no setup folder"},
      {"no Windows program", [](std::string& b) { b[0] = 'X'; }, "it is no Windows program"},
      {"a certificate table past the end",
       [](std::string& b) {
         pack::storeUInt32(reinterpret_cast<std::uint8_t*>(&b[0x80 + 24 + 96 + 32]), static_cast<std::uint32_t>(b.size()));
         pack::storeUInt32(reinterpret_cast<std::uint8_t*>(&b[0x80 + 24 + 96 + 36]), 16);
       },
       "its certificate table lies outside the file"},
  };
  writeOneFile();
  const std::string intact = fake.files.contents(kOneFile);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.files.writeAll(kOneFile, intact);
    EXPECT_EQ(damage(c.change), c.reason);
  }
  fake.files.writeAll(kOneFile, intact);
  EXPECT_EQ(damage([](std::string&) {}), "") << "the intact file is accepted";
}

TEST_F(Payload, AFullDiskWhileUnpackingNamesTheFile) {
  writeOneFile();
  fake.files.addFolder("C:\\Temp\\Full\\");
  fake.files.quotaBytes = fake.files.usedBytes() + 4000;
  auto file = openOneFile();
  const auto place = findPayload(*file);
  try {
    unpackPayload(std::move(file), place, fake.files, "C:\\Temp\\Full\\", {});
    FAIL() << "a full disk was not noticed";
  } catch (const DamagedProgram&) {
    FAIL() << "a full disk is no damage";
  } catch (const platform::PlatformError& e) {
    EXPECT_EQ(e.message(), platform::writeErrorText("C:\\Temp\\Full\\Shared.eid"));
  }
}

}  // namespace
}  // namespace hx::onefile::testing
