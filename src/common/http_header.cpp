/*
 * Checks and trims header text byte by byte, without locale functions, so results depend on the
 * bytes alone.
 */
#include "common/http_header.h"

#include <algorithm>

namespace morvanta::http {

// An empty value passes; line breaks and bytes from 127 up fail.
bool is_visible_ascii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b == '\t' || (b >= 32 && b <= 126);
  });
}

std::string_view trim_field_space(std::string_view value) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  return value;
}

}  // namespace morvanta::http
