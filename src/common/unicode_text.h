#pragma once
// Unicode rules over UTF-8 text: white space and lower case.

#include <string>
#include <string_view>

namespace morvanta {

// The Unicode White_Space property.
bool is_white_space(char32_t cp);
// Without the white space at both ends.
std::string_view trim_white_space(std::string_view text);

// Lower case by the full Unicode mapping (ICU).
std::string to_lower_unicode(std::string_view text);

}  // namespace morvanta
