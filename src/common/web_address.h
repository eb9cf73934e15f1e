#pragma once
// Which web addresses the program fetches or hands to the browser on its own.

#include <optional>
#include <string>
#include <string_view>

namespace morvanta {

// https to any host, or plain http to 127.0.0.1 only (the tests' loopback servers); no
// user name, password or login options. Decided on the address as curl parses it.
bool is_https_or_loopback_http(std::string_view url);

// "scheme://host:port" of an address as curl parses it, scheme and host in lower case and
// the port always written; nothing for an address curl refuses or one that carries a user
// name, password or login options.
std::optional<std::string> web_origin(std::string_view url);

}  // namespace morvanta
