/*
 * Tests each byte against the sendable range; an empty value passes, a line break fails.
 */
#include "common/http_header.h"

#include <algorithm>

namespace morvanta::http {

bool is_visible_ascii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b == '\t' || (b >= 32 && b <= 126);
  });
}

}  // namespace morvanta::http
