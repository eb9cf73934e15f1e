#pragma once

#include <string>

namespace tubelink {

// What is kept of one client kind: its discovered version.
struct ClientData {
  std::string version;
  bool operator==(const ClientData&) const = default;
};

}  // namespace tubelink
