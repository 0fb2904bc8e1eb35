// The line kinds of uninstall.log, shared by the writer in setup and the
// reader in uninstall.
#pragma once

namespace hx::uninstlog {

inline constexpr char ukSeparator = '\t';

inline constexpr char ukHeader = ';';
inline constexpr char ukFolder = 'D';
inline constexpr char ukFile = 'F';
inline constexpr char ukHelp = 'H';
inline constexpr char ukValueChangedHKLM = 'L';
inline constexpr char ukValueChangedHKCU = 'U';
inline constexpr char ukValueChangedHKCR = 'C';
inline constexpr char ukValueExtendedHKLM = 'l';
inline constexpr char ukValueExtendedHKCU = 'u';
inline constexpr char ukValueExtendedHKCR = 'c';
inline constexpr char ukKeyCreatedHKLM = '1';
inline constexpr char ukKeyCreatedHKCU = '2';
inline constexpr char ukKeyCreatedHKCR = '3';

// The fourth field of a restore entry ("L", "U", "C") whose value did not
// exist before setup wrote it: the uninstaller deletes the value. Readers of
// three fields restore it as an empty text, as they always did.
inline constexpr const char* ukValueWasMissing = "missing";

// Marks an entry whose fields hold a TAB, CR or LF: the real kind follows,
// then all three fields in place, each with those characters (and '%')
// written as %09, %0D, %0A (and %25). A reader that does not know the mark
// ignores the line, as it ignores every unknown kind.
inline constexpr char ukEscaped = '*';

}  // namespace hx::uninstlog
