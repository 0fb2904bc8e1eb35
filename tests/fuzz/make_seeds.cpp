// Writes the seed corpora of the fuzzers: packs from our writer (plain and
// raw) and bzip2 streams, covering empty files, folders, nested paths and
// several compression levels.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "build_settings.h"
#include "fakes.h"
#include "pack/block_compression.h"
#include "pack/pack_writer.h"
#include "pack_image.h"

namespace {

using namespace hx::pack;

void save(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string text(std::size_t n, unsigned seed) {
  std::string s;
  while (s.size() < n) s += "line " + std::to_string(seed++ * 7919 % 1000) + " of the seed text\n";
  s.resize(n);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_seeds UNPACK_CORPUS DECOMPRESS_CORPUS\n";
    return 2;
  }
  const std::filesystem::path unpackDir = argv[1], decompressDir = argv[2];
  std::filesystem::create_directories(unpackDir);
  std::filesystem::create_directories(decompressDir);

  // No entries at all; one file; a folder with a file in it beside an empty file; and a file
  // placed in late\deep ahead of the entry for the folder late. Folders carry nullopt, an empty
  // file an empty string.
  const std::vector<std::vector<PackItem>> packs = {
      {},
      {PackItem{"a.txt", "", false, "", text(100, 1)}},
      {PackItem{"d", "d", true, "", std::nullopt}, PackItem{"e", "", false, "", std::string()},
       PackItem{"f.txt", "d", false, "", text(3000, 2)}},
      {PackItem{"x", "late\\deep", false, "", text(500, 3)}, PackItem{"late", "late", true, "", std::nullopt},
       PackItem{"y", "", false, "", text(20, 4)}},
  };
  int n = 0;
  for (const auto& items : packs)
    for (int level : {1, 9}) {
      hx::fakes::FakeFileSystem files;
      PackWriterOptions options;
      options.seed = static_cast<std::uint64_t>(n);
      options.level = level;
      writePack(files, "C:\\p.pak", items, options);
      const std::string raw = files.contents("C:\\p.pak");
      const auto image = testing::PackImage::decode(raw, hx::build::kPackPassphrase);
      // The first byte steers fuzz_unpack: anything but R means plain form, and its lowest bit
      // becomes the last argument. n is odd for level 9, so those seeds get M (77, odd) and level
      // 1 gets N (78, even).
      save(unpackDir / ("plain-" + std::to_string(n)), std::string(1, static_cast<char>(n % 2 ? 'M' : 'N')) + image.encodePlain());
      save(unpackDir / ("raw-" + std::to_string(n)), "R" + raw);
      ++n;
    }
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{200}, std::size_t{5000}}) {
    const std::string t = text(size, static_cast<unsigned>(size));
    // Levels 1, 2, 3 and 6 for the sizes 0, 1, 200 and 5000.
    const auto block = CompressBlock(reinterpret_cast<const std::uint8_t*>(t.data()), t.size(), 1 + size % 9);
    std::string seed(4, '\0');
    // Lowest byte first, so 5000 (0x1388) becomes 88 13 00 00, the expected length fuzz_decompress
    // reads.
    for (int i = 0; i < 4; ++i) seed[i] = static_cast<char>(size >> (8 * i));
    seed.append(block.begin(), block.end());
    save(decompressDir / ("bz-" + std::to_string(size)), seed);
  }
  std::cout << "seeds written\n";
  return 0;
}
