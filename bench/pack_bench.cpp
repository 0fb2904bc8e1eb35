// Measures what pack-bench.sh cannot time from outside: the cipher's
// throughput, decompressing a pack's bzip2 streams with nothing else around
// them (no cipher, no parsing, no files), and writing the files alone.
#include <bzlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "build_settings.h"
#include "pack/rijndael.h"
#include "pack_image.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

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

struct Stream {
  const std::vector<std::uint8_t>* block;
  std::string path;  // relative, with slashes
  std::size_t length;
};

std::vector<Stream> streamsOf(const hx::pack::testing::PackImage& image) {
  std::vector<Stream> out;
  std::size_t b = 0;
  for (std::size_t i = 0; i < image.records.size(); ++i) {
    const auto e = image.entry(i);
    if (e.isFolder() || e.blockSize <= 0) continue;
    std::string path = e.displayPath();
    std::replace(path.begin(), path.end(), '\\', '/');
    out.push_back({&image.blocks.at(b++), path, static_cast<std::size_t>(e.unpackedSize)});
  }
  return out;
}

// Decodes one stream through `window`, handing each filled piece to `sink`:
// the way to decode a large stream that keeps the output in the cache.
template <class Sink>
std::size_t decodeThrough(const std::vector<std::uint8_t>& block, std::vector<char>& window, Sink&& sink) {
  bz_stream s{};
  if (BZ2_bzDecompressInit(&s, 0, 0) != BZ_OK) throw std::runtime_error("bzip2 init failed");
  s.next_in = const_cast<char*>(reinterpret_cast<const char*>(block.data()));
  s.avail_in = static_cast<unsigned int>(block.size());
  std::size_t total = 0;
  for (;;) {
    s.next_out = window.data();
    s.avail_out = static_cast<unsigned int>(window.size());
    const int rc = BZ2_bzDecompress(&s);
    const std::size_t got = window.size() - s.avail_out;
    if (got) sink(window.data(), got);
    total += got;
    if (rc == BZ_STREAM_END) break;
    if (rc != BZ_OK || (got == 0 && s.avail_in == 0)) {
      BZ2_bzDecompressEnd(&s);
      throw std::runtime_error("bzip2 failed");
    }
  }
  BZ2_bzDecompressEnd(&s);
  return total;
}

// libbz2 alone, the two ways it can be called: each stream into one buffer
// of the largest file's size, and each stream through a 1 MiB window. The
// faster of the two is the bare figure.
int bare(const char* packPath) {
  std::ifstream in(packPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const auto image = hx::pack::testing::PackImage::decode(bytes, hx::build::kPackPassphrase);
  const auto streams = streamsOf(image);
  std::size_t largest = 0;
  for (const auto& s : streams) largest = std::max(largest, s.length);
  std::vector<char> out(largest + 1);
  double total = 0;
  double cpuWhole = 0, cpuWindow = 0;
  const double whole = best([&] {
    total = 0;
    for (const auto& s : streams) {
      auto length = static_cast<unsigned int>(out.size());
      if (BZ2_bzBuffToBuffDecompress(out.data(), &length, const_cast<char*>(reinterpret_cast<const char*>(s.block->data())),
                                     static_cast<unsigned int>(s.block->size()), 0, 0) != BZ_OK)
        throw std::runtime_error("bzip2 failed");
      total += length;
    }
  }, &cpuWhole);
  std::vector<char> window(1u << 20);
  const double windowed = best([&] {
    for (const auto& s : streams) decodeThrough(*s.block, window, [](const char*, std::size_t) {});
  }, &cpuWindow);
  // Two threads taking the streams in turn, each through its own window:
  // what two cores give when they do nothing but decode, the floor for an
  // unpacker on two threads. One stream is one thread's work, so a pack of
  // one large file gains nothing here.
  double cpuTwo = 0;
  const double two = best([&] {
    std::atomic<std::size_t> nextStream{0};
    const auto work = [&] {
      std::vector<char> own(1u << 20);
      for (std::size_t i; (i = nextStream.fetch_add(1)) < streams.size();)
        decodeThrough(*streams[i].block, own, [](const char*, std::size_t) {});
    };
    std::thread helper(work);
    work();
    helper.join();
  }, &cpuTwo);
  std::printf("bare bzip2 decompression: %.3f s into one buffer, %.3f s through a 1 MiB window, %.3f s on two threads, %zu streams, %.1f MB out\n",
              whole, windowed, two, streams.size(), total / 1e6);
  std::printf("BARE_TWO_SECONDS=%.3f\nBARE_TWO_CPU_SECONDS=%.3f\n", two, cpuTwo);
  std::printf("BARE_WHOLE_SECONDS=%.3f\nBARE_WHOLE_CPU_SECONDS=%.3f\n", whole, cpuWhole);
  std::printf("BARE_WINDOW_SECONDS=%.3f\nBARE_WINDOW_CPU_SECONDS=%.3f\n", windowed, cpuWindow);
  return 0;
}

// What writing the files costs at all: every stream is decoded first
// (untimed), then each file is created under `outDir` (made empty by the
// caller) with plain open / write / close, one thread. Bare decompression
// plus this is as fast as any unpacker can write these files here.
int writeOnly(const char* packPath, const std::string& outDir) {
  std::ifstream in(packPath, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const auto image = hx::pack::testing::PackImage::decode(bytes, hx::build::kPackPassphrase);
  const auto streams = streamsOf(image);
  std::vector<std::vector<char>> contents;
  std::vector<char> window(1u << 20);
  for (const auto& s : streams) {
    auto& c = contents.emplace_back();
    c.reserve(s.length);
    decodeThrough(*s.block, window, [&](const char* p, std::size_t n) { c.insert(c.end(), p, p + n); });
  }
  const double cpuStart = cpuSeconds();
  const auto from = Clock::now();
  for (std::size_t i = 0; i < streams.size(); ++i) {
    const std::string path = outDir + "/" + streams[i].path;
    for (std::size_t slash = path.find('/', outDir.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1))
      ::mkdir(path.substr(0, slash).c_str(), 0777);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw std::runtime_error("cannot create " + path);
    const auto& c = contents[i];
    if (!c.empty() && ::write(fd, c.data(), c.size()) != static_cast<ssize_t>(c.size()))
      throw std::runtime_error("cannot write " + path);
    ::close(fd);
  }
  std::printf("WRITE_SECONDS=%.3f\nWRITE_CPU_SECONDS=%.3f\n", seconds(from), cpuSeconds() - cpuStart);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "cipher") return cipher();
  if (argc == 3 && std::string(argv[1]) == "bare") return bare(argv[2]);
  if (argc == 4 && std::string(argv[1]) == "write") return writeOnly(argv[2], argv[3]);
  std::cerr << "usage: pack_bench cipher | pack_bench bare PACK | pack_bench write PACK OUTDIR\n";
  return 2;
}
