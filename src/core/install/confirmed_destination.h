// What one confirmation of the destination page did, so that confirming the
// page again can take it back before registering the new folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace hx::install {

struct ConfirmedDestination {
  struct Value {
    platform::RootKey root;
    std::string key;  // absolute below the root
    std::string name;
    bool existed = false;
    std::string oldText;
  };
  struct Key {
    platform::RootKey root;
    std::string path;  // absolute below the root
  };
  std::string folder;         // the destination as confirmed
  bool created = false;       // setup made the folder
  std::string logFile;
  std::int64_t earlierLogLength = -1;  // the log's length before; -1: there was none
  std::vector<std::string> files;      // copied in, newest last
  std::vector<Key> keys;               // created, parents first
  std::vector<Value> values;           // written, oldest first
};

}  // namespace hx::install
