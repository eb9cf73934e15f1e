/*
 * Converts between path bytes and the UTF-8 text the library stores. The scheme prefix alone tells
 * local_path_file whether to decode, so local_path_text escapes any path that could be mistaken
 * for an encoded one.
 */
#include "db/local_path.h"

#include <optional>

#include "common/utf8_text.h"

namespace morvanta {

namespace {

constexpr std::string_view kFileScheme = "file://";

// The slash stays readable; "%" is not in the set, so a literal one becomes "%25" and decodes back
// to itself.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

std::optional<int> hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return std::nullopt;
}

}  // namespace

std::string local_path_text(std::string_view path) {
  // A UTF-8 path that itself begins like an address is escaped too, so reading back is never ambiguous.
  if (is_valid_utf8(path) && !path.starts_with(kFileScheme)) return std::string(path);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out(kFileScheme);
  for (unsigned char c : path) {
    if (unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // High half first: byte 0xE9 gives "%E9", from digits 14 and 9.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string local_path_file(std::string_view text) {
  if (!text.starts_with(kFileScheme)) return std::string(text);
  text.remove_prefix(kFileScheme.size());
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text; a "%" without two hex digits after it is kept as it
    // stands.
    if (text[i] == '%' && i + 2 < text.size()) {
      auto high = hex_value(text[i + 1]);
      auto low = hex_value(text[i + 2]);
      if (high && low) {
        out += static_cast<char>(*high << 4 | *low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace morvanta
