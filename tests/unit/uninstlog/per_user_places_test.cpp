// The names of a product deployed to every user: where the step, its
// record and each user's log lie, and the Version that makes Windows run
// the step again.
#include "uninstlog/per_user_places.h"

#include <gtest/gtest.h>

namespace hx::uninstlog {
namespace {

TEST(PerUserPlaces, EachVersionIsNewerThanTheOneBefore) {
  const struct {
    const char* current;
    const char* next;
  } rows[] = {
      {"", "1,0,0,1"},
      {"1,0,0,1", "1,0,0,2"},
      {"1,0,0,41", "1,0,0,42"},
      // Written by someone else: ours starts again, as on a new machine.
      {"2,0", "1,0,0,1"},
      {"1,0,0,x", "1,0,0,1"},
  };
  for (const auto& row : rows) EXPECT_EQ(NextActiveSetupVersion(row.current), row.next) << row.current;
}

TEST(PerUserPlaces, TheStepLiesBelowCommonFilesAndTheUsersLogInTheirOwnFolder) {
  const std::string name = ProductFolderName("Grid: \"Pro\" 2.0. ");
  EXPECT_EQ(name, "Grid_ _Pro_ 2.0");
  EXPECT_EQ(PerUserStepFolder("C:\\Program Files\\Common Files", name),
            "C:\\Program Files\\Common Files\\Halvex Software\\PerUser\\Grid_ _Pro_ 2.0\\");
  EXPECT_EQ(PerUserLogFolder("C:\\Users\\Ann\\AppData\\Roaming\\", name),
            "C:\\Users\\Ann\\AppData\\Roaming\\Halvex Software\\Grid_ _Pro_ 2.0\\");
  EXPECT_EQ(ActiveSetupKey(name),
            "SOFTWARE\\Microsoft\\Active Setup\\Installed Components\\HalvexSoftware.Grid_ _Pro_ 2.0");
  // Quoted: a blank in the path must not let Windows start C:\Program.exe.
  EXPECT_EQ(PerUserStubPath("C:\\Program Files\\Common Files\\Halvex Software\\PerUser\\Grid\\"),
            "\"C:\\Program Files\\Common Files\\Halvex Software\\PerUser\\Grid\\uninstall.exe\" /PERUSER");
}

}  // namespace
}  // namespace hx::uninstlog
