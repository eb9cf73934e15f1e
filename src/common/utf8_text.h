#pragma once
// File names are bytes; the library keeps UTF-8 texts.

#include <string>
#include <string_view>

namespace morvanta {

bool is_valid_utf8(std::string_view bytes);
// Every ill-formed sequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace morvanta
