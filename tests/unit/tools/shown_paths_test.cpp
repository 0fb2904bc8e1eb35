// The paths in setupkit's messages on a POSIX host: separators become slashes,
// the system's own texts keep their backslashes.
#include "shown_paths.h"

#include <gtest/gtest.h>

namespace hx::setupkit {
namespace {

// The difficulty is that a backslash may start a path or belong to a switch such as \x. The rows
// fix where the line between the two runs.
TEST(SlashedPaths, TurnsTheSeparatorsOfPathsAndLeavesTheSystemsOwnTexts) {
  struct Row {
    const char* what;
    std::string message;
    // Paths the caller knows to be paths, such as those from the command line. They settle what
    // the text alone leaves open: names with blanks, and a single name right after a leading
    // backslash.
    std::vector<std::string> knownPaths;
    std::string shown;
  };
  // Several separators mark a path without help, as in \tmp\w\setup.ini, and so does a name before
  // the backslash, as in x64\dclHx370.bpl. A lone \x.pack looks just like a switch and is turned
  // only when it is among the known paths. A backslash between blanks stays, and so do the line
  // ends, whether CR LF or LF.
  const Row rows[] = {
      {"the switch of setup's message", "Not all setup files are unpacked. Setup aborted. Please try to run "
                                        "\"install.exe \\x\".",
       {"\\tmp\\w"},
       "Not all setup files are unpacked. Setup aborted. Please try to run \"install.exe \\x\"."},
      {"a path and the switch in one message",
       "File \\tmp\\w\\setup.ini does not exist. Please try to run \"install.exe \\x\".", {},
       "File /tmp/w/setup.ini does not exist. Please try to run \"install.exe \\x\"."},
      {"a quoted path and the switch", "Cannot open file \"\\tmp\\w\\D7.eid\". Run install.exe \\x", {"\\tmp\\w"},
       "Cannot open file \"/tmp/w/D7.eid\". Run install.exe \\x"},
      {"a path with blanks, then the switch",
       "Stream write error: \\tmp\\My Libs\\Lib\\Delphi 7\\Grid.dcu. Possibly data file is missed or corrupted. "
       "\"install.exe \\x\"",
       {"\\tmp\\My Libs"},
       "Stream write error: /tmp/My Libs/Lib/Delphi 7/Grid.dcu. Possibly data file is missed or corrupted. "
       "\"install.exe \\x\""},
      {"a folder with its trailing separator", "There is no setup.ini in \\tmp\\faulty\\: a product tree starts "
                                               "with its settings.",
       {"\\tmp\\faulty"}, "There is no setup.ini in /tmp/faulty/: a product tree starts with its settings."},
      {"names inside a pack", "D37.eid holds no x64\\dclHx370.bpl", {}, "D37.eid holds no x64/dclHx370.bpl"},
      {"a relative path in the product tree", "packs\\D7.ied is a pack folder that no setting names.", {},
       "packs/D7.ied is a pack folder that no setting names."},
      {"a file at the top the command line named", "Cannot open file \"\\x.pack\". Access is denied.", {"\\x.pack"},
       "Cannot open file \"/x.pack\". Access is denied."},
      {"a file at the top nobody named reads as a switch", "Cannot open file \"\\x.pack\".", {},
       "Cannot open file \"\\x.pack\"."},
      {"a named folder with a blank at the top", "Folder not found: \\My Packs, and \"install.exe \\x\"",
       {"\\My Packs"}, "Folder not found: /My Packs, and \"install.exe \\x\""},
      {"two lines, each with its own", "File \\tmp\\a\\b does not exist.\n\\x\r\n\\tmp\\c\\d\n", {},
       "File /tmp/a/b does not exist.\n\\x\r\n/tmp/c/d\n"},
      {"a lone backslash", "a \\ b", {}, "a \\ b"},
      {"nothing to turn", "ok\n", {"\\tmp"}, "ok\n"},
  };
  // The row's description goes into the failure text, since all rows share one test and a failed
  // row does not stop the others.
  for (const auto& row : rows) EXPECT_EQ(slashedPaths(row.message, row.knownPaths), row.shown) << row.what;
}

}  // namespace
}  // namespace hx::setupkit
