// Fuzzes UnpackArchive over an in-memory machine. The input is a pack in
// plain form (see plain_pack.h), or, when its first byte is 'R', a raw pack.
// Besides crashes and sanitizer reports, writing anything outside the
// destination folder is a finding.
#include <cstdint>
#include <string>

#include "build_settings.h"
#include "fakes.h"
#include "pack/unpack_archive.h"
#include "plain_pack.h"
#include "recording_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hx;
  if (size == 0) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string pack =
      data[0] == 'R' ? input : pack::fuzzing::encipherPlainPack(input, build::kPackPassphrase);

  fakes::FakeFileSystem files;
  fakes::FakeSystem system;
  files.addFile("C:\\p.pak", pack);
  files.addFolder("C:\\out");
  pack::testing::RecordingLog log(files);
  try {
    pack::UnpackArchive({files, system, &log, build::kPackPassphrase, {}}, "C:\\p.pak", "C:\\out", [](int) {}, 1, 1,
                        (data[0] & 1) != 0);
  } catch (const hx::Error&) {
  }
  for (const auto& path : files.allPaths()) {
    const bool inside = path.rfind("C:\\out", 0) == 0 && (path.size() == 6 || path[6] == '\\');
    if (!inside && path != "C:\\" && path != "C:\\p.pak") __builtin_trap();
  }
  return 0;
}
