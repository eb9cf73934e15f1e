#pragma once
// The lines of a text: split at line feeds, a carriage return just before one
// dropped with it; a final line feed starts no extra line, an empty text has none.

#include <string_view>

namespace morvanta {

template <class Visit>
void for_each_line(std::string_view text, Visit visit) {
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    visit(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace morvanta
