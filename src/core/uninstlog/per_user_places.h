// Where a product deployed for every user of a machine keeps its parts: the
// per-user step that Windows starts at each user's logon (Active Setup), the
// machine-wide record it reads, and each user's own log of what it did.
#pragma once

#include <string>

namespace hx::uninstlog {

// The publisher's folder below Common Files and below each user's data folder.
inline constexpr const char* kPublisherFolder = "Halvex Software";

// Below HKEY_LOCAL_MACHINE, in the 64-bit view on 64-bit Windows (the one
// Windows reads on every system); the product's entry below it.
inline constexpr const char* kActiveSetupKey = "SOFTWARE\\Microsoft\\Active Setup\\Installed Components";

// The switch of uninstall.exe that makes it the per-user step.
inline constexpr const char* kPerUserSwitch = "/PERUSER";

// The machine-wide record beside the step's program: the environments and
// library folders the installation registers for each user.
inline constexpr const char* kPerUserRecordName = "peruser.ini";

// The product's name made a valid folder name: < > : " / \ | ? * and
// control characters as '_', trailing dots and blanks dropped.
std::string ProductFolderName(const std::string& productName);

// <Common Files>\Halvex Software\PerUser\<product>\ : where only
// administrators can write, apart from the kept uninstaller, whose folder
// goes with the product while this one outlives it (its step must still
// take each user's registration out at their next logon).
std::string PerUserStepFolder(const std::string& commonFiles, const std::string& folderName);

// <user data>\Halvex Software\<product>\ : the user's own log of the step.
std::string PerUserLogFolder(const std::string& userData, const std::string& folderName);

// The product's entry below kActiveSetupKey.
std::string ActiveSetupKey(const std::string& folderName);

// The command line Windows runs at logon: the program by its full path,
// quoted (unquoted, a blank lets Windows start C:\Program.exe instead).
std::string PerUserStubPath(const std::string& stepFolder);

// A Version that Windows sees as newer than `current` ("1,0,0,N": N + 1),
// so that every user's next logon runs the step again; "1,0,0,1" for none
// or one not written by setup.
std::string NextActiveSetupVersion(const std::string& current);

}  // namespace hx::uninstlog
