// A one-file setup made on the fake file system: a stand-in bootstrapper
// (the headers of a Windows program, nothing to run) with a small setup
// folder behind it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "fakes.h"
#include "onefile/payload_writer.h"
#include "pack/pack_format.h"

namespace hx::onefile::testing {

// A PE32 program of 512 bytes; `certificate` fills its security directory.
inline std::string fakeProgram(std::uint32_t certificateOffset = 0, std::uint32_t certificateSize = 0) {
  std::string bytes(512, '\0');
  auto* b = reinterpret_cast<std::uint8_t*>(bytes.data());
  b[0] = 'M';
  b[1] = 'Z';
  pack::storeUInt32(b + 0x3C, 0x80);
  b[0x80] = 'P';
  b[0x81] = 'E';
  const std::size_t optional = 0x80 + 24;
  b[optional] = 0x0B;
  b[optional + 1] = 0x01;
  pack::storeUInt32(b + optional + 92, 16);
  pack::storeUInt32(b + optional + 96 + 4 * 8, certificateOffset);
  pack::storeUInt32(b + optional + 96 + 4 * 8 + 4, certificateSize);
  return bytes;
}

// What a signing tool does to the one file: the certificate table behind
// it, named by the security directory.
inline std::string signedCopy(std::string bytes) {
  const std::string certificate(1000, '\x5A');
  const std::size_t directory = 0x80 + 24 + 96 + 4 * 8;
  pack::storeUInt32(reinterpret_cast<std::uint8_t*>(bytes.data()) + directory, static_cast<std::uint32_t>(bytes.size()));
  pack::storeUInt32(reinterpret_cast<std::uint8_t*>(bytes.data()) + directory + 4, 1000);
  return bytes + certificate;
}

class OneFileFixture : public ::testing::Test {
 protected:
  static constexpr const char* kProgram = "C:\\Programs\\onefile.exe";
  static constexpr const char* kFolder = "C:\\Out\\Setup\\";
  static constexpr const char* kOneFile = "C:\\Out\\controls.exe";

  OneFileFixture() {
    fake.files.addFile(kProgram, fakeProgram());
    fake.files.addFile(std::string(kFolder) + "setup.exe", std::string(3000, 'S'));
    fake.files.addFile(std::string(kFolder) + "setup.ini", "[Main]\r\nProductName=Halvex Controls\r\n");
    fake.files.addFile(std::string(kFolder) + "Shared.eid", incompressible(5000));
    fake.files.addFile(std::string(kFolder) + "Docs\\Readme.txt", "read me");
  }

  // Bytes that bzip2 cannot shrink, as a pack's are.
  static std::string incompressible(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t x = 12345;
    for (auto& c : s) {
      x = x * 1103515245u + 12345u;
      c = static_cast<char>(x >> 24);
    }
    return s;
  }

  OneFileSummary writeOneFile(std::uint64_t seed = 7, const std::string& output = kOneFile) {
    OneFileRequest r;
    r.bootstrapper = kProgram;
    r.setupFolder = kFolder;
    r.productName = "Halvex Controls 1.0";
    r.output = output;
    r.packOptions.seed = seed;
    r.packOptions.threads = 1;
    return onefile::writeOneFile(fake.files, r);
  }

  fakes::FakePlatform fake;
};

}  // namespace hx::onefile::testing
