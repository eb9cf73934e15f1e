#pragma once
// Reading a Content-Type value as a media type with parameters.

#include <optional>
#include <string>
#include <string_view>

namespace morvanta::http {

// The charset parameter of a Content-Type value, when it parses as a media type.
std::optional<std::string> content_type_charset(std::string_view content_type);

}  // namespace morvanta::http
