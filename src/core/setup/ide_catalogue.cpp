/*
 * Holds the fixed table of supported environments and answers questions about a row from its
 * position alone. The row number is the shared key: the maker's registry root and the IDE's
 * program file are chosen by comparing it with fixed limits, so the table's order and those limits
 * must change together. FillCatalogue copies the table into a settings object, whose per-product
 * fields the settings reader fills afterwards.
 */
#include "setup/ide_catalogue.h"

#include "util/text.h"

namespace hx::setup {

// One static table, returned by reference and valid for the whole run. A new release belongs at
// the end, since an insertion would shift later rows past the limits in MakerRoot, IDEExecutable
// and kFirstMSBuildRow. kIDECount must match the rows: too few initialisers still compile and
// leave null pointers, which FillCatalogue cannot assign to a std::string.
const std::array<IDECatalogueRow, kIDECount>& IDECatalogue() {
  // Each release from 10.2 Tokyo on keeps its settings under a key of its
  // own; 13 Florence's key follows its package version (370), not the
  // numbering of the releases before it.
  static const std::array<IDECatalogueRow, kIDECount> rows = {{
      {"C++ Builder 4", "CB4", "C++Builder\\4.0\\", "C++ Builder 4.0", "bcb4", false},
      {"C++ Builder 5", "CB5", "C++Builder\\5.0\\", "C++ Builder 5.0", "bcb5", false},
      {"C++ Builder 6", "CB6", "C++Builder\\6.0\\", "C++ Builder 6.0", "bcb6", false},
      {"Delphi 4", "D4", "Delphi\\4.0\\", "Delphi 4.0", "delphi4", false},
      {"Delphi 5", "D5", "Delphi\\5.0\\", "Delphi 5.0", "delphi5", false},
      {"Delphi 6", "D6", "Delphi\\6.0\\", "Delphi 6.0", "delphi6", false},
      {"Delphi 7", "D7", "Delphi\\7.0\\", "Delphi 7.0", "d7", false},
      {"Delphi 2005", "D9", "BDS\\3.0\\", "Delphi 2005", "d9", false},
      {"Delphi and C++ Builder 2006", "D10", "BDS\\4.0\\", "Delphi 2006", "d10", false},
      {"Delphi and C++ Builder 2007 for Win32", "D11", "BDS\\5.0\\", "Delphi 2007", "d11", false},
      {"Delphi and C++ Builder 2009 for Win32", "D12", "BDS\\6.0\\", "Delphi 2009", "d12", false},
      {"Delphi and C++ Builder 2010 for Win32", "D14", "BDS\\7.0\\", "Delphi 2010", "d14", false},
      {"Delphi and C++ Builder XE for Win32", "D15", "BDS\\8.0\\", "Delphi XE", "d15", false},
      {"Delphi and C++ Builder XE2 for Win32 and Win64", "D16", "BDS\\9.0\\", "Delphi XE2", "d16", true},
      {"Delphi and C++ Builder XE3 for Win32 and Win64", "D17", "BDS\\10.0\\", "Delphi XE3", "d17", true},
      {"Delphi and C++ Builder XE4 for Win32 and Win64", "D18", "BDS\\11.0\\", "Delphi XE4", "d18", true},
      {"Delphi and C++ Builder XE5 for Win32 and Win64", "D19", "BDS\\12.0\\", "Delphi XE5", "d19", true},
      {"Delphi and C++ Builder XE6 for Win32 and Win64", "D20", "BDS\\14.0\\", "Delphi XE6", "d20", true},
      {"Delphi and C++ Builder XE7 for Win32 and Win64", "D21", "BDS\\15.0\\", "Delphi XE7", "d21", true},
      {"Delphi and C++ Builder XE8 for Win32 and Win64", "D22", "BDS\\16.0\\", "Delphi XE8", "d22", true},
      {"RAD Studio 10 Seattle for Win32 and Win64", "D23", "BDS\\17.0\\", "Delphi RS10", "d23", true},
      {"RAD Studio 10.1 Berlin for Win32 and Win64", "D24", "BDS\\18.0\\", "Delphi RS10.1", "d24", true},
      {"RAD Studio 10.2 Tokyo for Win32 and Win64", "D25", "BDS\\19.0\\", "Delphi RS10.2", "d25", true},
      {"RAD Studio 10.3 Rio for Win32 and Win64", "D26", "BDS\\20.0\\", "Delphi RS10.3", "d26", true},
      {"RAD Studio 10.4 Sydney for Win32 and Win64", "D27", "BDS\\21.0\\", "Delphi RS10.4", "d27", true},
      {"RAD Studio 11 Alexandria for Win32 and Win64", "D28", "BDS\\22.0\\", "Delphi RS11", "d28", true},
      {"RAD Studio 12 Athens for Win32 and Win64", "D29", "BDS\\23.0\\", "Delphi RS12", "d29", true},
      {"RAD Studio 13 Florence for Win32 and Win64", "D37", "BDS\\37.0\\", "Delphi RS13", "d37", true},
  }};
  return rows;
}

// Row 9 is Delphi 2007, rows 10 and 11 are Delphi 2009 and 2010, and row 12 is XE. Row 10 thus
// gives kCodeGearRoot, which with its RegistryKey makes \Software\CodeGear\BDS\6.0\. The row is
// not range-checked.
std::string MakerRoot(int row) {
  if (row <= 9) return kBorlandRoot;
  if (row <= 11) return kCodeGearRoot;
  return kEmbarcaderoRoot;
}

const char* IDEExecutable(int row) {
  // Rows 0 to 2 are C++ Builder's, 3 to 6 Delphi's own; one program runs
  // every personality from Delphi 2005 on.
  if (row <= 2) return "bcb.exe";
  if (row <= 6) return "delphi32.exe";
  return "bds.exe";
}

// Compares the bare file name, so a full path does not match. The names repeat those IDEExecutable
// returns; a new one must be added in both places.
bool IsIDEExecutable(const std::string& executable) {
  for (const char* name : {"bcb.exe", "delphi32.exe", "bds.exe"})
    if (text::equalsNoCase(executable, name)) return true;
  return false;
}

void FillCatalogue(std::array<TTargetIDEInfo, kIDECount>& targetIDEs) {
  const auto& rows = IDECatalogue();
  for (int i = 0; i < kIDECount; ++i) {
    // A fresh object for each row, so that pack and package names left from an earlier read, and
    // the two Has flags, return to their defaults when it replaces the old one.
    TTargetIDEInfo row;
    row.IDEName = rows[i].IDEName;
    row.ShortName = rows[i].ShortName;
    row.RegistryKey = rows[i].RegistryKey;
    row.BorlandProductStr = rows[i].BorlandProductStr;
    row.HelpName = rows[i].HelpName;
    row.Win64 = rows[i].Win64;
    targetIDEs[i] = std::move(row);
  }
}

}  // namespace hx::setup
