#pragma once
// One header field of a request or an answer.

#include <string>
#include <string_view>

namespace morvanta::http {

struct Header {
  std::string name;
  std::string value;
  bool operator==(const Header&) const = default;
};

// A header value is sendable when it holds only tabs and visible ASCII (32..126).
bool is_visible_ascii(std::string_view value);

// A field's value without the spaces and tabs that may stand around it.
std::string_view trim_field_space(std::string_view value);

}  // namespace morvanta::http
