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
  // ASCII decides by its byte alone; other code points are decoded.
  auto ascii_space = [](unsigned char b) { return (b >= 0x09 && b <= 0x0D) || b == 0x20; };
  std::size_t begin = 0;
  while (begin < text.size()) {
    auto byte = static_cast<unsigned char>(text[begin]);
    if (byte < 0x80) {
      if (!ascii_space(byte)) break;
      ++begin;
      continue;
    }
    Utf8Step step = decode_utf8_at(text, begin);
    if (!is_white_space(step.codePoint)) break;
    begin += step.length;
  }
  // From the end: a sequence ends a text only when decoding from its lead byte reaches the end,
  // which is also how the forward walk splits it (an ill-formed part never takes in a lead byte).
  std::size_t end = text.size();
  while (end > begin) {
    auto byte = static_cast<unsigned char>(text[end - 1]);
    if (byte < 0x80) {
      if (!ascii_space(byte)) break;
      --end;
      continue;
    }
    std::size_t lead = end - 1;
    while (lead > begin && end - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    Utf8Step step = decode_utf8_at(text, lead);
    if (lead + step.length != end || !is_white_space(step.codePoint)) break;
    end = lead;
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
