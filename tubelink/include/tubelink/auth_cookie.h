#pragma once

#include <optional>
#include <string>

namespace tubelink {

// A stored browser login: the cookie, the account's sync ids and its session index.
struct AuthCookie {
  std::string cookie;
  std::optional<std::string> channel_syncid;
  std::optional<std::string> user_syncid;
  std::optional<std::string> session_index;
  bool operator==(const AuthCookie&) const = default;
};

}  // namespace tubelink
