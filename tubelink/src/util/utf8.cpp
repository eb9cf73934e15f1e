/*
 * Decodes UTF-8 one code point at a time and trims white space on top of that. Callers first ask
 * for the length of a sequence and then pass it to the decoder, which trusts it.
 */
#include "util/utf8.h"

namespace tubelink {

namespace {

// The bounds test comes first, so a sequence cut off by the end of the text counts as broken.
bool is_continuation(std::string_view text, std::size_t pos) {
  return pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
  auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if (!is_continuation(text, pos + i)) return 1;
  return length;
}

// The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2 to 4. E2 80
// A2 gives 2, then 0x80, then U+2022.
char32_t utf8_decode_at(std::string_view text, std::size_t pos, std::size_t length) {
  auto lead = static_cast<unsigned char>(text[pos]);
  if (length == 1) return lead < 0x80 ? lead : 0xFFFD;
  char32_t cp = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  return cp;
}

bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t length = utf8_sequence_length(text, begin);
    if (!is_white_space(utf8_decode_at(text, begin, length))) break;
    begin += length;
  }
  // `end` moves only past visible text, so inner spaces stay and trailing ones fall away.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    std::size_t length = utf8_sequence_length(text, pos);
    if (!is_white_space(utf8_decode_at(text, pos, length))) end = pos + length;
    pos += length;
  }
  return text.substr(begin, end - begin);
}

}  // namespace tubelink

