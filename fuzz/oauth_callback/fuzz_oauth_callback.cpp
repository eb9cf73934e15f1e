// Feeds arbitrary bytes as a request head to the sign-in callback's readers, as its server
// reads one: no crash, no hang, a path is a piece of the request line that begins with
// "/", the payload a piece of the path, and only a fetch-metadata field makes a request
// other than a navigation.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/oauth_callback_server.h"
#include "common/ascii_text.h"
#include "common/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view head(reinterpret_cast<const char*>(data), std::min(size, morvanta::kOAuthRequestHeadLimit));
  // The server refuses a longer request line before reading its head.
  std::string_view line = head.substr(0, head.find('\n'));
  if (line.size() >= morvanta::kOAuthRequestLineLimit) return 0;
  std::optional<morvanta::OAuthRequest> request = morvanta::oauth_read_request(head);
  std::optional<std::string> path = morvanta::oauth_request_path(line);
  if (request.has_value() != path.has_value()) __builtin_trap();
  if (!request) return 0;
  if (request->path != *path) __builtin_trap();
  if (!path->starts_with('/') || morvanta::utf8_lossy(line).find(*path) == std::string::npos) __builtin_trap();
  if (request->requester != morvanta::OAuthRequester::BrowserVisit && morvanta::ascii_lower(head).find("sec-fetch-") == std::string::npos) __builtin_trap();
  std::string payload = morvanta::oauth_callback_payload(*path);
  if (path->find(payload) == std::string::npos || payload.find('?') != std::string::npos) __builtin_trap();
  return 0;
}
