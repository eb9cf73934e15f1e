#pragma once
// Body bytes to UTF-8 text.

#include <optional>
#include <string>
#include <string_view>

namespace morvanta::http {

// A byte-order mark wins, else the charset's WHATWG encoding, else UTF-8. Malformed
// sequences become U+FFFD.
std::string decode_text(std::string_view bytes, std::optional<std::string_view> charset);

}  // namespace morvanta::http
