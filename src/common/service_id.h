#pragma once
// A service (YouTube Music) id may become a path, an address or an argument only when
// it is 1 to 64 of [A-Za-z0-9_-].

#include <algorithm>
#include <string_view>

namespace morvanta {

inline bool is_safe_service_id(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace morvanta
