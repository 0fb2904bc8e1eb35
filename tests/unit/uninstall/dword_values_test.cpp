// DWORD values setup writes outright (the Add/Remove Programs entry's
// NoModify, NoRepair, EstimatedSize): recorded with the number they had, so
// that the uninstaller deletes them or writes the number back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "fakes.h"
#include "platform/error.h"
#include "uninstall/uUninstall.h"
#include "uninstlog/recording_registry.h"
#include "uninstlog/uMakeUninstallLog.h"

namespace hx::uninstall {
namespace {

using platform::RegistryAccess;
using platform::RootKey;

// The path without its root, which the registry calls take separately. The expected log lines
// below repeat it in full, so they change together with it.
constexpr const char* kEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib";

// Returns the log without its header, cutting after the first line break:
// "!\tMyLib\t2.0\tnow\r\nX\t..." gives "X\t...". The log must hold at least that first line.
std::string entriesOf(fakes::FakeFileSystem& files, const std::string& log) {
  const std::string bytes = files.contents(log);
  return bytes.substr(bytes.find("\r\n") + 2);
}

// One fake machine on which installations and the uninstallation follow each other, sharing its
// files and registry. The log in C:\A is all that passes from install to uninstall besides the
// registry itself.
struct EntryMachine {
  fakes::FakePlatform fake;

  EntryMachine() { fake.files.addFolder("C:\\A"); }
  // One installation into C:\A writing `value` as NoModify.
  void install(std::uint32_t value) {
    // The log and the recorder live only as long as this call, so they are gone before a later
    // install or uninstall opens the same file.
    uninstlog::THXMakeUninstallLog log(fake.platform, "C:\\A", "MyLib", "2.0", false);
    uninstlog::RecordingRegistry recorded(log);
    RegistryAccess registry(fake.registry, RootKey::LocalMachine);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(recorded.OpenKey(&registry, kEntry, true));
    recorded.WriteDwordValue(&registry, "NoModify", value);
  }
  void uninstall() { THXUninstall(fake.platform, "C:\\A\\uninstall.log").Run(); }
  std::optional<std::uint32_t> noModify() { return fake.registry.readDword(RootKey::LocalMachine, kEntry, "NoModify"); }
};

TEST(DwordValues, ANewValueIsRecordedAsMissingAndDeleted) {
  EntryMachine machine;
  // Made directly in the fake registry and not through the recorder, so the log has no entry for
  // the key and the uninstaller must leave it.
  machine.fake.registry.openKey(RootKey::LocalMachine, kEntry, true);
  machine.install(1);
  EXPECT_EQ(machine.noModify(), 1u);
  EXPECT_EQ(entriesOf(machine.fake.files, "C:\\A\\uninstall.log"),
            "X\tSOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib\tNoModify\t\tmissing\r\n");
  machine.uninstall();
  EXPECT_FALSE(machine.fake.registry.valueExists(RootKey::LocalMachine, kEntry, "NoModify"));
  EXPECT_TRUE(machine.fake.registry.keyExists(RootKey::LocalMachine, kEntry)) << "the key was not setup's";
}

TEST(DwordValues, AnExistingValueGetsItsNumberBack) {
  EntryMachine machine;
  machine.fake.registry.openKey(RootKey::LocalMachine, kEntry, true);
  // Above 2147483647, the largest signed 32-bit number: handled as signed, it would be logged as
  // -294967296.
  machine.fake.registry.writeDword(RootKey::LocalMachine, kEntry, "NoModify", 4000000000u);
  machine.install(1);
  EXPECT_EQ(entriesOf(machine.fake.files, "C:\\A\\uninstall.log"),
            "X\tSOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\MyLib\tNoModify\t4000000000\r\n");
  machine.uninstall();
  // The dump shows the type beside the number, so a value written back as a string would fail.
  EXPECT_THAT(machine.fake.registry.dump(),
              ::testing::Contains(std::string("HKLM\\") + kEntry + "\\[NoModify]=dword:4000000000"));
}

// An installation over an earlier one appends to its log: the value ends
// as it was before the first.
TEST(DwordValues, OverAnEarlierInstallationTheValueFromBeforeTheFirstComesBack) {
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "a value there before both" : "a value the first installation made");
    EntryMachine machine;
    machine.fake.registry.openKey(RootKey::LocalMachine, kEntry, true);
    if (existed) machine.fake.registry.writeDword(RootKey::LocalMachine, kEntry, "NoModify", 7);
    machine.install(1);
    // The second installation finds 1, the first one's number. Undoing only its entry would leave
    // 1, so the first installation's record has to decide: 7, or no value at all.
    machine.install(2);
    EXPECT_EQ(machine.noModify(), 2u);
    machine.uninstall();
    EXPECT_EQ(machine.noModify(), existed ? std::optional<std::uint32_t>(7) : std::nullopt);
  }
}

// The entry's first letter is all that tells the uninstaller which root to open: X, Y or Z. Each
// root gets a fresh machine, so nothing is left over from the one before.
TEST(DwordValues, EachRootHasItsKind) {
  struct Case {
    RootKey root;
    char kind;
  };
  for (const auto& [root, kind] : {Case{RootKey::LocalMachine, 'X'}, Case{RootKey::CurrentUser, 'Y'},
                                   Case{RootKey::ClassesRoot, 'Z'}}) {
    fakes::FakePlatform fake;
    fake.files.addFolder("C:\\A");
    {
      uninstlog::THXMakeUninstallLog log(fake.platform, "C:\\A", "MyLib", "2.0", false);
      uninstlog::RecordingRegistry recorded(log);
      RegistryAccess registry(fake.registry, root);
      // Here the key does not exist yet, so opening it creates it, and the recorder logs that
      // ahead of the value.
      ASSERT_TRUE(recorded.OpenKey(&registry, "K", true));
      recorded.WriteDwordValue(&registry, "", 5);  // the default value keeps its place
      const std::string entries = entriesOf(fake.files, "C:\\A\\uninstall.log");
      // Skips the key's own entry to reach the value's. The empty name keeps its field, so three
      // tabs stand between "K" and "missing": before the name, before the old number and before
      // the mark.
      EXPECT_EQ(entries.substr(entries.find("\r\n") + 2), std::string(1, kind) + "\tK\t\t\tmissing\r\n");
    }
    THXUninstall(fake.platform, "C:\\A\\uninstall.log").Run();
    EXPECT_FALSE(fake.registry.valueExists(root, "K", "")) << kind;
    // The key goes too, unlike in the tests above, because this time its creation was recorded.
    EXPECT_FALSE(fake.registry.keyExists(root, "K")) << kind;
  }
}

TEST(DwordValues, AValueOfAnotherTypeInTheWayIsLeftAndNothingRecorded) {
  EntryMachine machine;
  machine.fake.registry.openKey(RootKey::LocalMachine, kEntry, true);
  machine.fake.registry.writeString(RootKey::LocalMachine, kEntry, "NoModify", "yes");
  // The error passes out of install to the caller. The log already has its header by then, which
  // is why the entries are compared with an empty string below.
  EXPECT_THROW(machine.install(1), PlatformError);
  EXPECT_EQ(machine.fake.registry.readString(RootKey::LocalMachine, kEntry, "NoModify"), "yes");
  EXPECT_EQ(entriesOf(machine.fake.files, "C:\\A\\uninstall.log"), "");
}

// 4294967296 is one more than a DWORD holds. "12a", "-1" and " 7" are texts that strtoul would
// take at least in part, so they show that the whole field must be digits.
TEST(DwordValues, AnOldNumberThatIsNoNumberDeletesTheValue) {
  for (const char* old : {"", "12a", "4294967296", "-1", " 7"}) {
    SCOPED_TRACE(old);
    EntryMachine machine;
    machine.fake.registry.openKey(RootKey::LocalMachine, kEntry, true);
    // The value has to be there first, or its absence at the end would prove nothing.
    machine.fake.registry.writeDword(RootKey::LocalMachine, kEntry, "NoModify", 1);
    // Written by hand to get old numbers that a DWORD never yields. The entry ends after the
    // number, without the "missing" mark, so the deletion follows from the bad number alone.
    machine.fake.files.addFile("C:\\A\\uninstall.log", std::string("!\tMyLib\t2.0\tnow\r\nX\t") + kEntry +
                                                           "\tNoModify\t" + old + "\r\n");
    machine.uninstall();
    EXPECT_EQ(machine.noModify(), std::nullopt);
  }
}

}  // namespace
}  // namespace hx::uninstall
