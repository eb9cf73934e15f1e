// Feeds arbitrary bytes as a request line to the sign-in callback's readers, as its server
// reads one: no crash, no hang, a path is a piece of the line that begins with "/", and
// the payload a piece of the path.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/oauth_callback_server.h"
#include "common/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view line = bytes.substr(0, std::min(bytes.find('\n'), morvanta::kOAuthRequestLineLimit));
  std::optional<std::string> path = morvanta::oauth_request_path(line);
  if (!path) return 0;
  if (!path->starts_with('/') || morvanta::utf8_lossy(line).find(*path) == std::string::npos) __builtin_trap();
  std::string payload = morvanta::oauth_callback_payload(*path);
  if (path->find(payload) == std::string::npos || payload.find('?') != std::string::npos) __builtin_trap();
  return 0;
}
