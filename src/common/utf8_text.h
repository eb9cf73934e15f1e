#pragma once
// UTF-8, read strictly: overlong forms, surrogates, code points past U+10FFFF and the
// lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF are ill-formed. File names are bytes; the
// library keeps UTF-8 texts.

#include <cstddef>
#include <string>
#include <string_view>

namespace morvanta {

struct Utf8Step {
  char32_t codePoint = 0;  // U+FFFD for an ill-formed sequence
  std::size_t length = 1;  // bytes read: an ill-formed sequence is its longest valid-looking prefix, at least 1
  bool valid = true;
};

// The code point at `pos` (< text.size()).
Utf8Step decode_utf8_at(std::string_view text, std::size_t pos);

bool is_valid_utf8(std::string_view bytes);
// Every ill-formed sequence becomes U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace morvanta
