// The pack commands of the vendor tool.
#include "commands.h"
#include "pack_command_set.h"

namespace hx::setupkit {

// The usage text lists these in this order. main compares the name with the first argument and
// passes the remaining ones to the function.
std::vector<Command> packCommands() {
  return {
      {"pack", "pack a folder into a pack archive", packCommand},
      {"list", "list the entries of a pack archive", listCommand},
      {"verify", "read and check a whole pack archive, writing nothing", verifyCommand},
      {"extract", "unpack a pack archive into a folder, as setup does", extractCommand},
  };
}

}  // namespace hx::setupkit
