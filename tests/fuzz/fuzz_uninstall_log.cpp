// Fuzzes the uninstaller's reading of uninstall.log: loading, the header
// checks and the dry run over any bytes, then the run itself on an
// in-memory machine. A damaged log may be refused with a message; it must
// never crash, hang or make memory grow beyond what its size explains.
#include <cstdint>
#include <string>

#include "fakes.h"
#include "platform/error.h"
#include "uninstall/uUninstall.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hx;
  const std::string log(reinterpret_cast<const char*>(data), size);
  fakes::FakePlatform fake;
  fake.system.program = "C:\\Dest\\uninstall.exe";
  fake.files.addFile("C:\\Dest\\uninstall.exe", "MZ");
  fake.files.addFile("C:\\Dest\\uninstall.log", log);
  fake.files.addFile("C:\\Dest\\a.dll", "x");
  platform::RegistryAccess key(fake.registry, platform::RootKey::CurrentUser);
  key.openKey("\\Software\\Maker\\MyLib", true);
  key.writeString("Path", "C:\\Dest");
  try {
    uninstall::THXUninstall engine(fake.platform, "C:\\Dest\\uninstall.log");
    const auto plan = engine.Plan();
    std::size_t described = 0;
    for (const auto& action : plan) described += action.text.size();
    // Every action stems from one line of the log; its text names what the
    // line holds plus a bounded prefix.
    if (plan.size() > engine.Lines().size() || described > 4 * size + 256 * plan.size() + 1024) __builtin_trap();
    engine.Run();
  } catch (const hx::Error&) {
  }
  return 0;
}
