#include "common/unicode_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "common/utf8_text.h"

namespace morvanta {

bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    Utf8Step step = decode_utf8_at(text, begin);
    if (!is_white_space(step.codePoint)) break;
    begin += step.length;
  }
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size();) {
    Utf8Step step = decode_utf8_at(text, pos);
    if (!is_white_space(step.codePoint)) end = pos + step.length;
    pos += step.length;
  }
  return text.substr(begin, end - begin);
}

std::string to_lower_unicode(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace morvanta
