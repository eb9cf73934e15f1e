/*
 * Steps through UTF-8 text one code point at a time, with each ill-formed sequence read as one
 * U+FFFD. Only a view is held, so the text must outlive the reader.
 */
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "common/utf8_text.h"

namespace morvanta {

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
