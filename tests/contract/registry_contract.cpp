// The registry's behaviour that the system relies on, run against every
// implementation. Everything happens below a scratch key of the current user.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/error.h"
#include "subjects.h"

namespace hx::contract {
namespace {

using platform::RegistryAccess;
using platform::RootKey;

// Runs each case against each registry subject, mostly through RegistryAccess, and asks the
// backend directly where the answer must not depend on a current key. SetUp fetches the
// implementation and a new scratch path, and TearDown deletes that key with everything below it.
// The path has no leading backslash: cases add one to make a name absolute for RegistryAccess and
// pass it bare to the backend. A case that writes values first opens its key with create set.
class RegistryContract : public ::testing::TestWithParam<RegistrySubject> {
 protected:
  void SetUp() override {
    backend = &GetParam().registry();
    key = GetParam().scratchKey();
  }
  void TearDown() override { backend->deleteKeyTree(RootKey::CurrentUser, key); }
  platform::RegistryBackend* backend = nullptr;
  std::string key;
};

TEST_P(RegistryContract, OpenWithCreateMakesTheKeyAndItsParents) {
  RegistryAccess reg(*backend, RootKey::CurrentUser);
  EXPECT_FALSE(reg.keyExists("\\" + key + "\\A"));
  EXPECT_FALSE(reg.openKey("\\" + key + "\\A\\B", false));
  // The same name failed to open just above, so it is the create flag that makes both A and B
  // here.
  EXPECT_TRUE(reg.openKey("\\" + key + "\\A\\B", true));
  EXPECT_TRUE(reg.keyExists("\\" + key + "\\A"));
  RegistryAccess fresh(*backend, RootKey::CurrentUser);
  EXPECT_TRUE(fresh.keyExists(key + "\\a\\b"));  // relative, and no key open: from the root
}

TEST_P(RegistryContract, RelativeNamesFollowTheCurrentKey) {
  RegistryAccess reg(*backend, RootKey::CurrentUser);
  ASSERT_TRUE(reg.openKey("\\" + key, true));
  EXPECT_TRUE(reg.openKey("Child", true));  // below the current key
  EXPECT_TRUE(backend->keyExists(RootKey::CurrentUser, key + "\\Child"));
  EXPECT_TRUE(reg.openKey("\\" + key, false));  // absolute again
  // Finds the key only if the absolute open moved the current key back up; from Child, this name
  // would mean Child\child.
  EXPECT_TRUE(reg.keyExists("child"));
}

TEST_P(RegistryContract, StringValuesReadBackAndMissingOnesReadEmpty) {
  RegistryAccess reg(*backend, RootKey::CurrentUser);
  ASSERT_TRUE(reg.openKey("\\" + key, true));
  // A missing value and an empty one both read as "", so only valueExists can tell them apart, as
  // the "Empty" value below shows.
  EXPECT_EQ(reg.readString("Missing"), "");
  EXPECT_FALSE(reg.valueExists("Missing"));
  reg.writeString("Search Path", "C:\\A;$(BDS)\\lib");
  EXPECT_EQ(reg.readString("search path"), "C:\\A;$(BDS)\\lib");
  reg.writeString("", "default text");  // the key's default value
  EXPECT_EQ(reg.readString(""), "default text");
  reg.writeString("Empty", "");
  EXPECT_TRUE(reg.valueExists("Empty"));
  EXPECT_EQ(reg.readString("Empty"), "");
  EXPECT_TRUE(reg.deleteValue("SEARCH PATH"));
  EXPECT_FALSE(reg.valueExists("Search Path"));
  EXPECT_FALSE(reg.deleteValue("Search Path"));
}

TEST_P(RegistryContract, DwordValuesReadBackAndAreNoStrings) {
  RegistryAccess reg(*backend, RootKey::CurrentUser);
  ASSERT_TRUE(reg.openKey("\\" + key, true));
  // Absence is nullopt rather than 0, because 0 is a number that could have been stored.
  EXPECT_EQ(reg.readDword("EstimatedSize"), std::nullopt);
  reg.writeDword("EstimatedSize", 4096);
  reg.writeDword("Top", 0xFFFFFFFFu);
  EXPECT_EQ(reg.readDword("estimatedsize"), 4096u);
  EXPECT_EQ(reg.readDword("Top"), 0xFFFFFFFFu);
  EXPECT_TRUE(reg.valueExists("EstimatedSize"));
  // A value of the wrong type throws; it must not pass for a missing one, which would read as
  // empty.
  EXPECT_THROW(reg.readString("EstimatedSize"), PlatformError);
  reg.writeString("Text", "12");
  EXPECT_THROW(reg.readDword("Text"), PlatformError);
  reg.writeDword("Text", 12);  // a write replaces the type too
  EXPECT_EQ(reg.readDword("Text"), 12u);
  EXPECT_TRUE(reg.deleteValue("EstimatedSize"));
  EXPECT_EQ(reg.readDword("EstimatedSize"), std::nullopt);
}

TEST_P(RegistryContract, DeletingAKeyTakesEverythingBelowIt) {
  RegistryAccess reg(*backend, RootKey::CurrentUser);
  ASSERT_TRUE(reg.openKey("\\" + key + "\\Top\\Mid\\Low", true));
  reg.writeString("v", "1");
  ASSERT_TRUE(reg.openKey("\\" + key + "\\Top", false));
  reg.writeString("w", "2");
  // Top is the current key at this point, so it is closed before the delete that removes it.
  reg.closeKey();
  EXPECT_TRUE(reg.deleteKey("\\" + key + "\\TOP"));
  EXPECT_FALSE(reg.keyExists("\\" + key + "\\Top"));
  // Looks for the deepest key by its full path, so a delete that only unhooked Top would show.
  EXPECT_FALSE(backend->keyExists(RootKey::CurrentUser, key + "\\Top\\Mid\\Low"));
  EXPECT_TRUE(reg.keyExists("\\" + key));
  EXPECT_FALSE(reg.deleteKey("\\" + key + "\\Top"));
}

TEST_P(RegistryContract, ListsSubkeys) {
  RegistryAccess reg(*backend, RootKey::CurrentUser);
  // Each name is absolute, so the three become siblings; relative names would nest, each below the
  // one opened before.
  for (const char* sub : {"7.0", "23.0", "BDS"}) reg.openKey("\\" + key + "\\" + sub, true);
  ASSERT_TRUE(reg.openKey("\\" + key, false));
  auto names = reg.getKeyNames();
  // The order of the listing is not part of the contract. Sorted as text, "23.0" comes before
  // "7.0" because '2' is less than '7'.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"23.0", "7.0", "BDS"}));
}

TEST_P(RegistryContract, WritingWithoutAnOpenKeyOfThatNameFails) {
  // A backend write does not create its key, unlike openKey with create set.
  EXPECT_THROW(backend->writeString(RootKey::CurrentUser, key + "\\Nowhere", "v", "x"), PlatformError);
  EXPECT_EQ(backend->readString(RootKey::CurrentUser, key + "\\Nowhere", "v"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(All, RegistryContract, ::testing::ValuesIn(registrySubjects()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace hx::contract
