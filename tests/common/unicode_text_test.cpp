// White-space trimming and lower case over UTF-8 text, ill-formed bytes included.
#include <gtest/gtest.h>

#include <random>

#include "common/unicode_text.h"
#include "common/utf8_text.h"

namespace morvanta {
namespace {

// The plain reading: walk the whole text forwards, keep from the first to the last
// code point that is not white space.
std::string_view trim_by_forward_walk(std::string_view text) {
  std::size_t begin = text.size(), end = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    Utf8Step step = decode_utf8_at(text, pos);
    if (!is_white_space(step.codePoint)) {
      begin = std::min(begin, pos);
      end = pos + step.length;
    }
    pos += step.length;
  }
  return begin < end ? text.substr(begin, end - begin) : text.substr(0, 0);
}

TEST(TrimWhiteSpaceTest, CutsUnicodeWhiteSpaceAtBothEnds) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {" \t\r\n", ""},
      {"  a b  ", "a b"},
      {"\u3000\u00a0caf\u00e9\u2028\u0085", "caf\u00e9"},
      {"\u200bzero width is not space\u200b", "\u200bzero width is not space\u200b"},
      {"x\xC2", "x\xC2"},          // a cut-off sequence is not white space
      {"x \x80", "x \x80"},        // nor is a stray continuation byte
      {"x\xC2\x85\x80", "x\xC2\x85\x80"},
      {"\xE3\x80\x80\xE3\x80", "\xE3\x80"},
      {"\xF0\x9F\xE3\x80\x80", "\xF0\x9F"},
  };
  for (const auto& [text, trimmed] : cases) EXPECT_EQ(trim_white_space(text), trimmed) << text;
}

TEST(TrimWhiteSpaceTest, AgreesWithTheForwardWalkOnRandomBytes) {
  // Bytes drawn mostly from white space, its UTF-8 pieces and continuation bytes.
  const unsigned char alphabet[] = {' ', '\t', '\n', 'a', 0x80, 0x85, 0xA0, 0xC2, 0xE2, 0xE3, 0x80, 0x81,
                                    0x8A, 0xA8, 0xF0, 0x9F, 0xFF, 0xE1, 0x9A, 0x80};
  std::mt19937 random(7);
  for (int round = 0; round < 200000; ++round) {
    std::string text(random() % 8, '\0');
    for (char& c : text) c = static_cast<char>(alphabet[random() % std::size(alphabet)]);
    ASSERT_EQ(trim_white_space(text), trim_by_forward_walk(text)) << ::testing::PrintToString(text);
  }
}

TEST(ToLowerUnicodeTest, LowersBeyondAscii) {
  EXPECT_EQ(to_lower_unicode("TRACK Name \u00c4LBUM \u0130"), "track name \u00e4lbum i\u0307");
}

}  // namespace
}  // namespace morvanta
