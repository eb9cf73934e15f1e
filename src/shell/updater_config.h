#pragma once
// Where the updater looks for updates and the key their packages are signed with.

#include <string>
#include <vector>

namespace morvanta {

struct UpdaterConfig {
  std::vector<std::string> endpoints;  // manifest addresses, tried in order
  std::string pubkey;                  // Base64 of the minisign public-key file
};

}  // namespace morvanta
