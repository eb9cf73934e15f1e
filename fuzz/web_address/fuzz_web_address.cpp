// Feeds arbitrary bytes, as a web address, to the checks that decide what the program fetches
// or hands to the browser: an address they allow has an origin, of https or of loopback http,
// and an origin is in lower case with its port written.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/web_address.h"

namespace {

bool is_origin_text(std::string_view origin) {
  const auto scheme_end = origin.find("://");
  const auto port_start = origin.rfind(':');
  if (scheme_end == std::string_view::npos || port_start <= scheme_end + 3 || port_start + 1 == origin.size())
    return false;
  for (char c : origin.substr(port_start + 1))
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  for (char c : origin)
    if (std::isupper(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view url(reinterpret_cast<const char*>(data), size);
  const bool allowed = morvanta::is_https_or_loopback_http(url);
  const auto origin = morvanta::web_origin(url);
  if (origin && !is_origin_text(*origin)) __builtin_trap();
  if (allowed && !(origin && (origin->starts_with("https://") || origin->starts_with("http://127.0.0.1:"))))
    __builtin_trap();
  return 0;
}
