// Awkward settings files and what reading one key of each must give. The
// same table checks our reader natively and, under Wine, against
// GetPrivateProfileStringA.
#pragma once

#include <string>
#include <vector>

namespace hx::contract {

struct IniCase {
  const char* what;
  std::string file;  // the file's bytes
  const char* section;
  const char* key;
  std::string expected;  // kIniDefault when the key counts as absent
};

// The default passed with every read, to tell absent from empty.
inline constexpr const char* kIniDefault = "<default>";

const std::vector<IniCase>& iniCases();

}  // namespace hx::contract
