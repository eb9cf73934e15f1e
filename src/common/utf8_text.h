#pragma once
// UTF-8, read strictly: overlong forms, surrogates, code points past U+10FFFF and the
// lead bytes 0xC0, 0xC1 and 0xF5 to 0xFF are ill-formed. File names are bytes; the
// library keeps UTF-8 texts.

#include <cstddef>
#include <optional>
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

// Walks a text by code point.
class Utf8Reader {
 public:
  explicit Utf8Reader(std::string_view text) : text_(text) {}
  std::optional<char32_t> next() {
    if (pos_ >= text_.size()) return std::nullopt;
    Utf8Step step = decode_utf8_at(text_, pos_);
    pos_ += step.length;
    return step.codePoint;
  }
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace morvanta
