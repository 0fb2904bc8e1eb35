// Measures what pack-bench.sh cannot time from outside: the cipher's
// throughput, and decompressing a pack's bzip2 streams with nothing else
// around them (no cipher, no parsing, no files).
#include <bzlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "build_settings.h"
#include "pack/rijndael.h"
#include "pack_image.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Best of three, which is what a quiet machine would show.
double cpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Best of three, which is what a quiet machine would show; `cpu` gets the
// processor time of that run.
template <class F>
double best(F&& run, double* cpu = nullptr) {
  double t = 1e9;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    const double cpuStart = cpuSeconds();
    run();
    const double wall = seconds(start);
    if (wall < t) {
      t = wall;
      if (cpu) *cpu = cpuSeconds() - cpuStart;
    }
  }
  return t;
}

int cipher() {
  std::vector<std::uint8_t> buffer(64u << 20);
  for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i * 31);
  const double mb = static_cast<double>(buffer.size()) / 1e6;
  // A fresh cipher per 1 MB buffer, as the unpacker sets one up per block.
  const auto pass = [&](bool decipher) {
    for (std::size_t at = 0; at < buffer.size(); at += 1u << 20) {
      hx::pack::TCipher_Rijndael c("bench pass phrase");
      if (decipher) c.DecipherBuffer(buffer.data() + at, buffer.data() + at, 1u << 20);
      else c.EncipherBuffer(buffer.data() + at, buffer.data() + at, 1u << 20);
    }
  };
  std::printf("cipher: decipher %.0f MB/s, encipher %.0f MB/s\n", mb / best([&] { pass(true); }),
              mb / best([&] { pass(false); }));
  return 0;
}

int bare(const char* packPath) {
  std::ifstream in(packPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const auto image = hx::pack::testing::PackImage::decode(bytes, hx::build::kPackPassphrase);
  std::vector<std::size_t> sizes;
  for (std::size_t i = 0; i < image.records.size(); ++i) {
    const auto e = image.entry(i);
    if (!e.isFolder() && e.blockSize > 0) sizes.push_back(static_cast<std::size_t>(e.unpackedSize));
  }
  std::vector<char> out(*std::max_element(sizes.begin(), sizes.end()) + 1);
  double total = 0;
  double cpu = 0;
  const double t = best([&] {
    total = 0;
    for (std::size_t i = 0; i < image.blocks.size(); ++i) {
      auto length = static_cast<unsigned int>(out.size());
      auto& block = image.blocks[i];
      if (BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(reinterpret_cast<const char*>(block.data())),
                                     static_cast<unsigned int>(block.size()), 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2 failed");
      total += length;
    }
  }, &cpu);
  std::printf("bare bzip2 decompression: %.3f s for %zu streams, %.1f MB out\n", t, image.blocks.size(), total / 1e6);
  std::printf("BARE_SECONDS=%.3f\nBARE_CPU_SECONDS=%.3f\n", t, cpu);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "cipher") return cipher();
  if (argc == 3 && std::string(argv[1]) == "bare") return bare(argv[2]);
  std::cerr << "usage: pack_bench cipher | pack_bench bare PACK\n";
  return 2;
}
