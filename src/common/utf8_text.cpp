/*
 * Decodes UTF-8 one sequence at a time; the validity check and the lossy copy both walk their
 * input by the length each step reports, which is at least 1, so the walks end.
 */
#include "common/utf8_text.h"

#include <cstdint>

namespace morvanta {

Utf8Step decode_utf8_at(std::string_view s, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  std::uint8_t c = byte(i);
  if (c < 0x80) return {c, 1, true};
  constexpr Utf8Step kBad{0xFFFD, 1, false};
  std::size_t len;
  // The range of the second byte alone rules out bad values, so the finished code point needs no
  // check: E0 80 fails at once because 80 is below A0, and gives length 1.
  std::uint8_t lo = 0x80, hi = 0xbf;
  char32_t cp;
  if (c >= 0xc2 && c <= 0xdf) {
    len = 2;
    cp = c & 0x1f;
  } else if (c >= 0xe0 && c <= 0xef) {
    len = 3;
    cp = c & 0x0f;
    if (c == 0xe0) lo = 0xa0;  // overlong below
    if (c == 0xed) hi = 0x9f;  // surrogates above
  } else if (c >= 0xf0 && c <= 0xf4) {
    len = 4;
    cp = c & 0x07;
    if (c == 0xf0) lo = 0x90;  // overlong below
    if (c == 0xf4) hi = 0x8f;  // past U+10FFFF above
  } else {
    return kBad;
  }
  // An ill-formed sequence is replaced as a whole up to its first unfitting byte.
  for (std::size_t k = 1; k < len; ++k) {
    // Text that ends inside a sequence: a final E2 82 gives length 2, one U+FFFD for both bytes.
    if (i + k >= s.size()) return {0xFFFD, k, false};
    std::uint8_t b = byte(i + k);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xbf)) return {0xFFFD, k, false};
    cp = (cp << 6) | (b & 0x3f);
  }
  return {cp, len, true};
}

bool is_valid_utf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    Utf8Step step = decode_utf8_at(bytes, i);
    if (!step.valid) return false;
    i += step.length;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  // A first guess only: one bad byte grows to three in the output.
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    Utf8Step step = decode_utf8_at(bytes, i);
    if (step.valid)
      out.append(bytes.substr(i, step.length));
    else
      out += "\xEF\xBF\xBD";
    i += step.length;
  }
  return out;
}

}  // namespace morvanta
