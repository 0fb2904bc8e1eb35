/*
 * Compares the printed catalogue of environments, line by line, with what a fake registry
 * contains. PrintIDEs writes one line per catalogue row, numbered from 0 to 27, so with a registry
 * the line index equals the row number. A row counts as installed through a key under CurrentUser,
 * while RootDir is read from LocalMachine independently of that. Given a null registry, it prints
 * a heading and the same rows with one key each and no detection.
 */
#include "ides_report.h"

#include <gtest/gtest.h>

#include <sstream>

#include "fakes.h"
#include "util/text.h"

namespace hx::setupkit {
namespace {

using platform::RootKey;

// Drops the empty piece after the final newline, so "a\nb\n" gives two lines. Only one is dropped:
// a further blank line at the end would still raise the count and fail the size checks.
std::vector<std::string> linesOf(const std::string& text) {
  auto lines = text::split(text, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// A machine with Delphi 7, 2007 (through the 2006 key), RAD Studio 11, 12
// and 13; 12 and 13 with the 64-bit IDE's package list; 10.2 Tokyo left
// behind machine-wide only.
TEST(PrintIDEs, ShowsEachRowAsSetupDetectsIt) {
  fakes::FakeRegistry r;
  const auto user = [&](const std::string& key) { r.openKey(RootKey::CurrentUser, key, true); };
  // Writes to LocalMachine only, so on its own it supplies a RootDir without making the
  // environment count as installed.
  const auto root = [&](const std::string& key, const std::string& dir) {
    r.openKey(RootKey::LocalMachine, key, true);
    r.writeString(RootKey::LocalMachine, key, "RootDir", dir);
  };
  user("Software\\Borland\\Delphi\\7.0");
  root("Software\\Borland\\Delphi\\7.0", "C:\\Borland\\Delphi7\\");
  // One key serves two rows: both 8 and 9 are expected as installed through BDS\\4.0.
  user("Software\\Borland\\BDS\\4.0");
  user("Software\\Embarcadero\\BDS\\22.0");
  root("Software\\Embarcadero\\BDS\\22.0", "C:\\Studio\\22.0");
  // Creating the subkey also creates 23.0 above it, so this one call makes the environment
  // detected and its x64 package list present.
  user("Software\\Embarcadero\\BDS\\23.0\\Known Packages x64");
  root("Software\\Embarcadero\\BDS\\23.0", "C:\\Studio\\23.0");
  user("Software\\Embarcadero\\BDS\\37.0\\Known Packages x64");
  root("Software\\Embarcadero\\BDS\\37.0", "C:\\Studio\\37.0");
  // No user key goes with this one, so row 22 must read "not installed" and still show the
  // RootDir.
  root("Software\\Embarcadero\\BDS\\19.0", "C:\\Studio\\19.0");

  std::ostringstream out;
  PrintIDEs(&r, out);
  const auto lines = linesOf(out.str());
  // Must stop the test on failure, since the loop below indexes lines by row number.
  ASSERT_EQ(lines.size(), 28u) << out.str();
  struct Expected {
    int row;
    const char* line;
  };
  // An installed row names the key that was found, a row not installed names both keys that were
  // tried. The second key varies: CodeGear for row 10, Embarcadero for the others shown. The Known
  // Packages x64 part appears from row 22 on in this selection and is absent from rows 6 to 10.
  const Expected expected[] = {
      {6, " 6  D7    Delphi 7: installed, key HKCU\\Software\\Borland\\Delphi\\7.0, RootDir C:\\Borland\\Delphi7"},
      {7, " 7  D9    Delphi 2005: not installed, no key HKCU\\Software\\Borland\\BDS\\3.0 or "
          "HKCU\\Software\\Embarcadero\\BDS\\3.0, RootDir none"},
      {8, " 8  D10   Delphi and C++ Builder 2006: installed, key HKCU\\Software\\Borland\\BDS\\4.0, RootDir none"},
      {9, " 9  D11   Delphi and C++ Builder 2007 for Win32: installed, key HKCU\\Software\\Borland\\BDS\\4.0, "
          "RootDir none"},
      {10, "10  D12   Delphi and C++ Builder 2009 for Win32: not installed, no key HKCU\\Software\\Borland\\BDS\\6.0 "
           "or HKCU\\Software\\CodeGear\\BDS\\6.0, RootDir none"},
      {22, "22  D25   RAD Studio 10.2 Tokyo for Win32 and Win64: not installed, no key "
           "HKCU\\Software\\Borland\\BDS\\19.0 or HKCU\\Software\\Embarcadero\\BDS\\19.0, RootDir C:\\Studio\\19.0, "
           "Known Packages x64 absent"},
      {23, "23  D26   RAD Studio 10.3 Rio for Win32 and Win64: not installed, no key HKCU\\Software\\Borland\\BDS\\20.0 "
           "or HKCU\\Software\\Embarcadero\\BDS\\20.0, RootDir none, Known Packages x64 absent"},
      {25, "25  D28   RAD Studio 11 Alexandria for Win32 and Win64: installed, key "
           "HKCU\\Software\\Embarcadero\\BDS\\22.0, RootDir C:\\Studio\\22.0, Known Packages x64 absent"},
      {26, "26  D29   RAD Studio 12 Athens for Win32 and Win64: installed, key HKCU\\Software\\Embarcadero\\BDS\\23.0, "
           "RootDir C:\\Studio\\23.0, Known Packages x64 present"},
      {27, "27  D37   RAD Studio 13 Florence for Win32 and Win64: installed, key "
           "HKCU\\Software\\Embarcadero\\BDS\\37.0, RootDir C:\\Studio\\37.0, Known Packages x64 present"},
  };
  for (const auto& e : expected) EXPECT_EQ(lines[static_cast<std::size_t>(e.row)], e.line) << e.row;
}

TEST(PrintIDEs, ARegistryThatFailsShowsNothingDetected) {
  fakes::FakeRegistry r;
  // The key really exists, so a "not installed" line can only come from the failing open. The
  // fault is set afterwards and hits read-only opens, the kind used for detection.
  r.openKey(RootKey::CurrentUser, "Software\\Embarcadero\\BDS\\37.0\\Known Packages x64", true);
  r.faults.failAlways("openKeyReadOnly");
  std::ostringstream out;
  PrintIDEs(&r, out);
  // The last row is the one whose key was created, so it would differ if the failure were not
  // taken as an absent key.
  EXPECT_EQ(linesOf(out.str()).back(),
            "27  D37   RAD Studio 13 Florence for Win32 and Win64: not installed, no key "
            "HKCU\\Software\\Borland\\BDS\\37.0 or HKCU\\Software\\Embarcadero\\BDS\\37.0, RootDir none, "
            "Known Packages x64 absent");
}

TEST(PrintIDEs, WithoutARegistryListsTheCatalogueWithTheKeysSetupWrites) {
  std::ostringstream out;
  PrintIDEs(nullptr, out);
  const auto lines = linesOf(out.str());
  ASSERT_EQ(lines.size(), 29u);
  EXPECT_EQ(lines[0], "no registry on this system: the catalogue without detection");
  // The heading takes index 0, which shifts each row by one: row 0 is at lines[1] and row 27 at
  // lines[28]. Each line has a single key; for rows 10, 26 and 27 it is the CodeGear or
  // Embarcadero one, not the Borland key that detection also tries.
  EXPECT_EQ(lines[1], " 0  CB4   C++ Builder 4: key HKCU\\Software\\Borland\\C++Builder\\4.0");
  EXPECT_EQ(lines[11], "10  D12   Delphi and C++ Builder 2009 for Win32: key HKCU\\Software\\CodeGear\\BDS\\6.0");
  EXPECT_EQ(lines[27], "26  D29   RAD Studio 12 Athens for Win32 and Win64: key HKCU\\Software\\Embarcadero\\BDS\\23.0");
  EXPECT_EQ(lines[28], "27  D37   RAD Studio 13 Florence for Win32 and Win64: key HKCU\\Software\\Embarcadero\\BDS\\37.0");
}

}  // namespace
}  // namespace hx::setupkit
