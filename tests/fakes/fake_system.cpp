/*
 * Folder queries return the test's settable fields unless the fault of the same name hits, which
 * makes them throw PlatformError. Instance locks register their names in a shared multiset for as
 * long as they live.
 */
#include "fake_system.h"

#include "platform/error.h"

namespace hx::fakes {
namespace {
class FakeInstanceLock : public platform::InstanceLock {
 public:
  FakeInstanceLock(std::shared_ptr<std::multiset<std::string>> names, std::string name)
      : names_(std::move(names)), name_(std::move(name)) {
    // Counted before the insert, or each lock would find its own entry.
    existed_ = names_->count(name_) > 0;
    names_->insert(name_);
  }
  // Erasing by iterator drops one entry; erasing by name would also drop those of other live
  // locks.
  ~FakeInstanceLock() override { names_->erase(names_->find(name_)); }
  bool alreadyExisted() const override { return existed_; }

 private:
  std::shared_ptr<std::multiset<std::string>> names_;
  std::string name_;
  bool existed_;
};
}  // namespace

std::optional<std::string> FakeSystem::nativeSystemFolder() {
  // A throw differs from nullopt, which is a normal answer: 32-bit Windows.
  if (faults.hit("nativeSystemFolder", "")) throw platform::PlatformError("Access is denied.");
  return nativeSystemDir;
}

std::string FakeSystem::tempFolder() {
  if (faults.hit("tempFolder", "")) throw platform::PlatformError("The name cannot be written in the code page.");
  return tempDir;
}

std::string FakeSystem::programFilesFolder() {
  if (faults.hit("programFilesFolder", "")) throw platform::PlatformError("The system cannot find the file specified.");
  return programFilesDir;
}

std::string FakeSystem::userDataFolder() {
  if (faults.hit("userDataFolder", "")) throw platform::PlatformError("The system cannot find the file specified.");
  return userDataDir;
}

std::string FakeSystem::commonFilesFolder() {
  if (faults.hit("commonFilesFolder", "")) throw platform::PlatformError("The system cannot find the file specified.");
  return commonFilesDir;
}

std::unique_ptr<platform::InstanceLock> FakeSystem::createInstanceLock(const std::string& name) {
  if (instanceObjectsFail) return nullptr;
  return std::make_unique<FakeInstanceLock>(instanceNames, name);
}

std::optional<std::string> FakeSystem::ansiToOem(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, 0xE4 is negative and would pass as ASCII without the cast.
    if (static_cast<unsigned char>(c) < 0x80) {
      out += c;
      continue;
    }
    const auto it = oemLetters.find(c);
    // One unmapped letter fails the whole text, discarding what was converted.
    if (it == oemLetters.end()) return std::nullopt;
    out += it->second;
  }
  return out;
}

}  // namespace hx::fakes
