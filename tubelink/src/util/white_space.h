#pragma once
// White space as Unicode defines it, in UTF-8 text.

#include <string_view>

namespace tubelink {

// The Unicode White_Space property.
bool is_white_space(char32_t cp);
std::string_view trim_white_space(std::string_view text);

}  // namespace tubelink
