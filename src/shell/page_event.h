#pragma once
// An event for the page: its name and its JSON payload.

#include <string>

namespace morvanta {

struct PageEvent {
  std::string name;
  std::string payload_json;
};

}  // namespace morvanta
