/*
 * Tests code points for white space and trims it from both ends of UTF-8 text, returning a view
 * into the input.
 */
#include "util/white_space.h"

#include "common/utf8_text.h"

namespace tubelink {

bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    morvanta::Utf8Step step = morvanta::decode_utf8_at(text, begin);
    if (!is_white_space(step.codePoint)) break;
    begin += step.length;
  }
  // Scans forward and remembers the end of the last code point that is not white space, so " a b "
  // gives "a b". Text of white space alone gives an empty view.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    morvanta::Utf8Step step = morvanta::decode_utf8_at(text, pos);
    if (!is_white_space(step.codePoint)) end = pos + step.length;
    pos += step.length;
  }
  return text.substr(begin, end - begin);
}

}  // namespace tubelink
