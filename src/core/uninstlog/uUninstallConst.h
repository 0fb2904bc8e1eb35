// The line kinds of uninstall.log, shared by the writer in setup and the
// reader in uninstall.
#pragma once

namespace hx::uninstlog {

inline constexpr char ukSeparator = '\t';

inline constexpr char ukHeader = ';';
// The header of a log that may hold the kinds below, which an uninstaller
// that knows only the others would pass over while undoing the rest: such an
// uninstaller refuses a log whose first character is not ukHeader, before
// it changes anything. Setup writes this header and marks an earlier log
// with it before appending.
inline constexpr char ukHeaderExtended = '!';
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
// A DWORD value written outright: field 3 its old number in decimal, or the
// missing-value mark.
inline constexpr char ukDwordChangedHKLM = 'X';
inline constexpr char ukDwordChangedHKCU = 'Y';
inline constexpr char ukDwordChangedHKCR = 'Z';
// A file written into a shared folder (the system folders) and counted
// under kSharedDllsKey: the uninstaller counts it down and deletes it at zero.
inline constexpr char ukSharedFile = 'S';
// Field 3 of such an entry when its count is in the 64-bit registry view
// (field 2 then names the count's value).
inline constexpr const char* kSharedCountView64 = "64";
// A file that existed before setup overwrote it: field 2 names the copy
// setup kept, which the uninstaller puts back.
inline constexpr char ukFileBackedUp = 'B';

// The product's per-user step registered with Active Setup: field 1 its
// entry below HKEY_LOCAL_MACHINE, field 2 the step's program, field 3
// kSharedCountView64 when the entry is in the 64-bit view. The uninstaller
// does not delete the entry but makes its Version newer, so that each
// user's next logon takes that user's registration out.
inline constexpr char ukPerUserStep = 'A';

// Below HKEY_LOCAL_MACHINE: one DWORD per full path of a shared file, the
// number of installations that use it.
inline constexpr const char* kSharedDllsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
// The folder beside the log that holds the files setup backed up.
inline constexpr const char* kBackupFolder = "Backup";

// The fourth field of a restore entry ("L", "U", "C", "X", "Y", "Z") whose value did not
// exist before setup wrote it: the uninstaller deletes the value. Readers of
// three fields restore it as an empty text, as they always did.
inline constexpr const char* ukValueWasMissing = "missing";

// Marks an entry whose fields hold a TAB, CR or LF: the real kind follows,
// then all three fields in place, each with those characters (and '%')
// written as %09, %0D, %0A (and %25). A reader that does not know the mark
// ignores the line, as it ignores every unknown kind.
inline constexpr char ukEscaped = '*';

}  // namespace hx::uninstlog
