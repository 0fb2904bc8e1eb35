// Loading uninstall.log: the header check with its messages, open errors,
// the lines kept for the steps, and the entry for the log's own folder.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/error.h"
#include "uninstall_test_support.h"

namespace hx::uninstall {
namespace {

using testing::kHeader;
using testing::kLogPath;
using testing::Machine;

// Feeds hand-written logs to the THXUninstall constructor on a fake machine and checks what
// loading leaves behind: the exception text, or the title, caption, log folder and remaining
// lines. The constructor does the whole load, so a log and its faults must be in place before the
// engine is created. The first line is checked as the header, and the line after it may be taken
// as the entry for the log's own folder. Whatever is left goes to Lines(), from which the steps
// work. This helper turns either outcome into one string, so that tables of cases can compare it
// directly.
std::string loadError(Machine& machine) {
  try {
    THXUninstall engine(machine.platform(), kLogPath);
  } catch (const Error& e) {
    return e.what();
  }
  // No expected error has this text, so a log that loads when it should be rejected shows up as a
  // mismatch.
  return "(loaded)";
}

TEST(LogHeader, ARejectedHeaderGivesItsExactMessage) {
  struct Row {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const std::string invalid = "Error - invalid uninstall log file: \r\n";
  // The fields are checked from left to right and the first one missing decides the message. In
  // the last row the omitted version moves the date into its place: "12.12.2026 21:23:07" is read
  // as the version, and it is the date that is reported missing. An empty second line is an error
  // with the first line's wording, although a header with nothing after it loads.
  const Row rows[] = {
      {"empty file", "", invalid + "Error - invalid line number. LineNum = 0, Count = 0"},
      {"first line empty", "\r\n;\tMyLib\t2.0\tdate\r\n", invalid + "Error - first line is empty"},
      {"only a line end", "\n", invalid + "Error - first line is empty"},
      {"second line empty: it is looked at for the folder entry", ";\tMyLib\t2.0\tdate\r\n\r\nF\tC:\\Dest\\a.dll\r\n",
       invalid + "Error - first line is empty"},
      {"file entry first", "F\tC:\\Dest\\a.dll\r\n", invalid + "Error parsing first line - invalid first symbol"},
      {"leading space", " ;\tMyLib\t2.0\tdate\r\n", invalid + "Error parsing first line - invalid first symbol"},
      {"kind alone", ";\r\n", invalid + "Error parsing product name"},
      {"kind and separator", ";\t\r\n", invalid + "Error parsing product name"},
      {"empty name before the others", ";\t\t2.0\tdate\r\n", invalid + "Error parsing product name"},
      {"name only", ";\tMyLib\r\n", invalid + "Error parsing product version"},
      {"name and empty version before the date", ";\tMyLib\t\tdate\r\n", invalid + "Error parsing product version"},
      {"name and version", ";\tMyLib\t2.0\r\n", invalid + "Error parsing installation date"},
      {"name, version and a trailing TAB", ";\tMyLib\t2.0\t\r\n", invalid + "Error parsing installation date"},
      {"empty version left out by setup: the date moves up", ";\tMyLib\t12.12.2026 21:23:07\r\n",
       invalid + "Error parsing installation date"},
  };
  for (const auto& row : rows) {
    Machine machine;
    machine.writeLog(row.bytes);
    EXPECT_EQ(loadError(machine), row.message) << row.what;
  }
}

TEST(LogHeader, AnAcceptedHeaderGivesTitleAndCaption) {
  struct Row {
    const char* what;
    std::string bytes;
    std::string title;
    std::string caption;
  };
  // The name starts two characters into the line, whatever the second one is, so ";xMy Lib" gives
  // "My Lib". In the escaped row %09 becomes a TAB only after the line is split at its TABs: the
  // name comes out as "My", TAB, "Lib", and 2.0 is still the version.
  const Row rows[] = {
      {"plain header", ";\tMyLib\t2.0\t12.12.2026 21:23:07\r\n", "MyLib 2.0",
       "MyLib 2.0 (Installation Date: 12.12.2026 21:23:07)"},
      {"extra text after a third TAB is ignored", ";\tMyLib\t2.0\t12/12/2026 9:23:07 PM\textra\tmore\r\n",
       "MyLib 2.0", "MyLib 2.0 (Installation Date: 12/12/2026 9:23:07 PM)"},
      {"the character after the kind is not looked at", ";xMy Lib\tv 2\td\r\n", "My Lib v 2",
       "My Lib v 2 (Installation Date: d)"},
      {"last line without a line end", ";\tMyLib\t2.0\td", "MyLib 2.0", "MyLib 2.0 (Installation Date: d)"},
      {"escaped header", "*;\tMy%09Lib\t2.0\td\r\n", "My\tLib 2.0", "My\tLib 2.0 (Installation Date: d)"},
      {"the extended header of a log with the newer kinds", "!\tMyLib\t2.0\td\r\n", "MyLib 2.0",
       "MyLib 2.0 (Installation Date: d)"},
  };
  for (const auto& row : rows) {
    Machine machine;
    machine.writeLog(row.bytes);
    try {
      THXUninstall engine(machine.platform(), kLogPath);
      EXPECT_EQ(engine.ProductTitle(), row.title) << row.what;
      EXPECT_EQ(engine.ProductCaption(), row.caption) << row.what;
      EXPECT_EQ(engine.LogFolder(), "C:\\DEST\\") << row.what;
      // With no entries after the header nothing names the log's folder, so the flag stays false.
      EXPECT_FALSE(engine.RemoveLogFolder()) << row.what;
      // The header itself is not kept among the lines for the steps.
      EXPECT_TRUE(engine.Lines().empty()) << row.what;
    } catch (const Error& e) {
      // A rejected row is recorded as a failure and the loop goes on, so one bad row does not hide
      // the others.
      ADD_FAILURE() << row.what << ": " << e.what();
    }
  }
}

// Either header, the same entries give the same undo; headers of appended
// installations, of either kind, are passed over.
TEST(LogHeader, BothHeaderKindsGiveTheSameUndo) {
  // Five entries, two actions: the D entry names the log's folder and is left to the batch file,
  // the two header lines are skipped, and only F and U remain.
  const std::string entries = "D\tC:\\Dest\r\nF\tC:\\Dest\\a.dll\r\n!\tMyLib\t2.1\te\r\n;\tMyLib\t2.2\tf\r\n"
                              "U\tSoftware\\Halvex\tV\told\r\n";
  std::vector<std::vector<PlannedAction>> plans;
  for (const char kind : {';', '!'}) {
    Machine machine;
    machine.writeLog(std::string(1, kind) + "\tMyLib\t2.0\td\r\n" + entries);
    THXUninstall engine(machine.platform(), kLogPath);
    EXPECT_TRUE(engine.RemoveLogFolder()) << kind;
    // The plan is kept outside the loop because the engine and its machine are gone at the end of
    // each pass.
    plans.push_back(engine.Plan());
  }
  // These must stop the test on failure, since the loop below indexes two actions in both plans.
  ASSERT_EQ(plans[0].size(), 2u);
  ASSERT_EQ(plans[1].size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(plans[0][i].step, plans[1][i].step);
    EXPECT_EQ(plans[0][i].text, plans[1][i].text);
  }
}

TEST(LogHeader, TheLinesForTheStepsFollowTheHeaderWhateverTheirLineEnds) {
  Machine machine;
  // One log mixes a lone CR, a lone LF, CR LF and a last line with no end at all. The blank line
  // is kept as an empty string, unlike one directly after the header, which is an error.
  machine.writeLog(kHeader + "F\tC:\\Dest\\a.dll\rF\tC:\\Dest\\b.dll\nD\tC:\\Dest\\Lib\r\n\r\n2\tSoftware\\Halvex");
  THXUninstall engine(machine.platform(), kLogPath);
  EXPECT_EQ(engine.Lines(), (std::vector<std::string>{"F\tC:\\Dest\\a.dll", "F\tC:\\Dest\\b.dll", "D\tC:\\Dest\\Lib",
                                                      "", "2\tSoftware\\Halvex"}));
}

TEST(LogHeader, AnOpenErrorReachesTheCallerUnchanged) {
  {
    Machine missing;
    try {
      THXUninstall engine(missing.platform(), kLogPath);
      // Reached only if the constructor returns. Without it, a load that wrongly succeeds would
      // pass the test.
      ADD_FAILURE() << "a missing log was loaded";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Cannot open file \"C:\\Dest\\uninstall.log\". The system cannot find the file specified.");
    }
  }
  {
    // A running setup (or a second uninstaller) holds the log.
    Machine locked;
    locked.writeLog(kHeader);
    // This handle lets others share the file, yet its being open is enough for the engine's open
    // to be refused. It has to live until the end of the block.
    auto holder = locked.fake.files.open(kLogPath, platform::OpenMode::Read, platform::Share::DenyNone);
    try {
      THXUninstall engine(locked.platform(), kLogPath);
      ADD_FAILURE() << "a log in use was loaded";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(),
                   "Cannot open file \"C:\\Dest\\uninstall.log\". The process cannot access the file because it is "
                   "being used by another process.");
    }
  }
}

// Setup closing, or a virus scanner, holds the log for a moment after the
// uninstaller starts: the open is tried again for about two seconds.
TEST(LogHeader, ALogHeldForAMomentIsLoadedOnceLetGo) {
  struct Row {
    const char* what;
    int heldForPauses;
    bool loads;
  };
  // Twenty tries have nineteen pauses between them. Let go in pause 1, the second try loads; let
  // go in pause 19, the twentieth does. A release due in pause 20 never comes, because the engine
  // has given up by then.
  const Row rows[] = {
      {"let go after the first try", 1, true},
      {"let go just before the last try", 19, true},
      {"let go only after the last try", 20, false},
  };
  for (const auto& row : rows) {
    Machine machine;
    machine.writeLog(kHeader);
    auto holder = machine.fake.files.open(kLogPath, platform::OpenMode::Read, platform::Share::DenyNone);
    // The count already includes the pause in progress, so 1 means the first pause. The lambda
    // refers to holder and row, which both outlive the load.
    machine.fake.system.whilePaused = [&] {
      if (machine.fake.system.sleeps == row.heldForPauses) holder.reset();
    };
    EXPECT_EQ(loadError(machine), row.loads ? "(loaded)"
                                            : "Cannot open file \"C:\\Dest\\uninstall.log\". The process cannot "
                                              "access the file because it is being used by another process.")
        << row.what;
    EXPECT_LE(machine.fake.system.sleptMs, 2000u) << row.what << ": a log that stays locked is reported soon";
    // For the row with 20, min(20, 19) gives the 19 pauses made before the error is reported.
    EXPECT_EQ(machine.fake.system.sleeps, std::min(row.heldForPauses, 19)) << row.what;
  }
}

TEST(LogHeader, AMissingLogIsReportedWithoutWaiting) {
  Machine missing;
  EXPECT_EQ(loadError(missing),
            "Cannot open file \"C:\\Dest\\uninstall.log\". The system cannot find the file specified.");
  // Only a log in use is worth waiting for; a missing one is reported after the first try.
  EXPECT_EQ(missing.fake.system.sleeps, 0);
}

TEST(LogHeader, TheLogIsClosedOnceLoadedOrRejected) {
  // The first log loads and the second is rejected for its first symbol, so both ways out of the
  // constructor are covered.
  for (const std::string& bytes : {kHeader + "F\tC:\\Dest\\a.dll\r\n", std::string("F\tC:\\Dest\\a.dll\r\n")}) {
    Machine machine;
    machine.writeLog(bytes);
    try {
      // The engine stays in scope during the exclusive open below, which would fail if it still
      // held the log.
      THXUninstall engine(machine.platform(), kLogPath);
      // The batch file deletes the log while the engine still exists.
      EXPECT_NO_THROW(machine.fake.files.open(kLogPath, platform::OpenMode::ReadWrite, platform::Share::Exclusive));
    } catch (const Error&) {
      EXPECT_NO_THROW(machine.fake.files.open(kLogPath, platform::OpenMode::ReadWrite, platform::Share::Exclusive));
    }
    EXPECT_EQ(machine.fake.files.contents(kLogPath), bytes) << "the engine never changes the log";
  }
}

TEST(LogFolderEntry, AnEntryNamingTheLogFolderIsTheBatchFilesToRemove) {
  struct Row {
    const char* what;
    std::string logPath;
    std::string entries;
    bool removeFolder;
    std::vector<std::string> linesLeft;
  };
  // The match is on text: ASCII case and one trailing backslash make no difference, but a second
  // backslash, a short name or a non-ASCII letter in the other case does. The flag and the taking
  // of the line are separate results. Only a match directly after the header is removed from the
  // lines; a later one sets the flag and stays.
  const Row rows[] = {
      {"as entered by the user", kLogPath, "D\tC:\\Dest\r\nF\tC:\\Dest\\a.dll\r\n", true, {"F\tC:\\Dest\\a.dll"}},
      {"other letter case", kLogPath, "D\tc:\\dEST\r\n", true, {}},
      {"with its trailing backslash", kLogPath, "D\tC:\\Dest\\\r\n", true, {}},
      {"two trailing backslashes", kLogPath, "D\tC:\\Dest\\\\\r\n", false, {"D\tC:\\Dest\\\\"}},
      {"its short name", "C:\\PROGRA~1\\MyLib\\uninstall.log", "D\tC:\\Program Files\\MyLib\r\n", false,
       {"D\tC:\\Program Files\\MyLib"}},
      {"a subfolder", kLogPath, "D\tC:\\Dest\\Lib\r\n", false, {"D\tC:\\Dest\\Lib"}},
      {"the parent", kLogPath, "D\tC:\\\r\n", false, {"D\tC:\\"}},
      {"a file entry for the folder", kLogPath, "F\tC:\\Dest\r\n", false, {"F\tC:\\Dest"}},
      // A log kept apart from the installation records its folder later on.
      {"not the first entry", kLogPath, "F\tC:\\Dest\\a.dll\r\nD\tC:\\Dest\r\n", true,
       {"F\tC:\\Dest\\a.dll", "D\tC:\\Dest"}},
      {"only ASCII letters compare without case", "C:\\M\xFCll\\uninstall.log", "D\tC:\\M\xDCLL\r\n", false,
       {"D\tC:\\M\xDCLL"}},
      {"same non-ASCII letters", "C:\\M\xFCll\\uninstall.log", "D\tc:\\m\xFCll\r\n", true, {}},
      {"escaped entry naming the folder", kLogPath, "*D\tC:\\Dest\t\t\r\n", true, {}},
  };
  for (const auto& row : rows) {
    Machine machine;
    // The rows use different log paths, so the file is added by path here.
    machine.fake.files.addFile(row.logPath, kHeader + row.entries);
    THXUninstall engine(machine.platform(), row.logPath);
    EXPECT_EQ(engine.RemoveLogFolder(), row.removeFolder) << row.what;
    EXPECT_EQ(engine.Lines(), row.linesLeft) << row.what;
  }
}

TEST(LogFolderEntry, TheLogFolderIsUpperCasedWithATrailingBackslash) {
  Machine machine;
  // The byte \xE9 must come through unchanged while the ASCII letters around it are upper-cased.
  machine.fake.files.addFile("C:\\Program Files\\Halvex\\My\xE9Lib 2\\uninstall.log", kHeader);
  THXUninstall engine(machine.platform(), "C:\\Program Files\\Halvex\\My\xE9Lib 2\\uninstall.log");
  EXPECT_EQ(engine.LogFolder(), "C:\\PROGRAM FILES\\HALVEX\\MY\xE9LIB 2\\");
}

TEST(LogFolderEntry, TheTakenEntryIsNotRemovedByTheFolderStep) {
  // The batch file removes the log's folder after the uninstaller has ended.
  Machine machine;
  machine.writeLog(kHeader + "D\tC:\\Dest\r\nF\tC:\\Dest\\a.dll\r\n");
  machine.fake.files.addFile("C:\\Dest\\a.dll");
  // The fault also counts calls, so zero shows that the removal was not even tried, rather than
  // tried and failed.
  machine.fake.files.faults.failAlways("removeFolder");
  THXUninstall engine(machine.platform(), kLogPath);
  engine.Run();
  EXPECT_EQ(machine.fake.files.faults.calls("removeFolder"), 0);
}

}  // namespace
}  // namespace hx::uninstall
