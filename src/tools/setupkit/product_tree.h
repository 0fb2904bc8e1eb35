// A vendor's product tree (see `setupkit build --help` and docs/product-tree.md)
// read into what `setupkit build` writes. Every check the setup folder must
// pass is made here, before anything is written.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace hx::setupkit {

// The pack that holds the agreement setup shows: a required file of every
// setup folder, built from packs\Shared.eid whether or not a setting names it.
inline constexpr const char* kAgreementPack = "Shared.eid";
inline constexpr const char* kAgreementFile = "License.txt";
inline constexpr const char* kPacksFolder = "packs";

struct PlannedFile {
  std::string name;    // in the setup folder
  std::string source;  // platform path in the product tree
};

struct PlannedPack {
  std::string name;    // the file name, as the first setting naming it spells it
  std::string folder;  // platform path of packs\<name>, with a trailing backslash
};

struct BuildPlan {
  std::vector<PlannedFile> files;  // settings files, required files, *.url, uninstall.ico
  std::vector<PlannedPack> packs;  // in the order the settings name them
  std::vector<std::string> warnings;
};

// `productFolder` ends with a backslash. Reads the tree through
// `platform.files`; `platform.registry` serves setup's environment list.
// Raises hx::Error with the message for the first fault: setup's own text
// where setup would stop, a message of its own otherwise.
BuildPlan PlanBuild(platform::Platform& platform, const std::string& productFolder);

}  // namespace hx::setupkit
