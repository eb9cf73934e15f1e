// Feeds arbitrary bytes as a request to the sign-in callback's readers, as its server
// reads one: no crash, no hang, the path is a piece of the request's first line and the
// payload a piece of the path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/oauth_callback_server.h"
#include "common/utf8_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string request = morvanta::utf8_lossy(bytes.substr(0, morvanta::kOAuthRequestLimit));
  std::string path = morvanta::oauth_request_path(request);
  std::string_view line = std::string_view(request).substr(0, request.find('\n'));
  if (path != "/" && line.find(path) == std::string_view::npos) __builtin_trap();
  std::string payload = morvanta::oauth_callback_payload(path);
  if (path.find(payload) == std::string::npos || payload.find('?') != std::string::npos) __builtin_trap();
  return 0;
}
