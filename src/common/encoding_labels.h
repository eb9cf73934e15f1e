#pragma once
// The WHATWG encoding labels ("utf-8", "unicode-1-1-utf-8", "utf-16le", ...) and the ICU
// converter behind each.

#include <string_view>

namespace morvanta::http {

// The ICU converter's name for a label (matched without ASCII case and surrounding
// white space); null for a label of an encoding we do not decode.
const char* converter_for_label(std::string_view label);

}  // namespace morvanta::http
