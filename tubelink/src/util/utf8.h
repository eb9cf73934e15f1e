#pragma once
// Walking UTF-8 text by code point; bad bytes read as U+FFFD, one byte each.

#include <cstddef>
#include <optional>
#include <string_view>

namespace tubelink {

// Length of the sequence starting at `pos` (1 for a bad byte).
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);
char32_t utf8_decode_at(std::string_view text, std::size_t pos, std::size_t length);

class Utf8Reader {
 public:
  explicit Utf8Reader(std::string_view text) : text_(text) {}
  std::optional<char32_t> next() {
    if (pos_ >= text_.size()) return std::nullopt;
    std::size_t length = utf8_sequence_length(text_, pos_);
    char32_t cp = utf8_decode_at(text_, pos_, length);
    pos_ += length;
    return cp;
  }
  std::size_t position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The Unicode White_Space property.
bool is_white_space(char32_t cp);
std::string_view trim_white_space(std::string_view text);

}  // namespace tubelink
