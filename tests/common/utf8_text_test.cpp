/*
 * Checks UTF-8 handling by three routes that must agree: the validity test, the reader that yields
 * code points, and the lossy copy. Ill-formed input does not stop the reader; it yields U+FFFD for
 * the bad part and goes on behind it.
 */
#include <gtest/gtest.h>

#include "common/utf8_reader.h"
#include "common/utf8_text.h"

using namespace morvanta;

namespace {

std::vector<char32_t> code_points(std::string_view text) {
  std::vector<char32_t> out;
  // The loop ends on an empty optional, not on a zero value, so a NUL in the text would be read
  // like any other code point.
  for (Utf8Reader reader(text); auto cp = reader.next();) out.push_back(*cp);
  return out;
}

}  // namespace

TEST(Utf8Text, DecodesEveryWellFormedLength) {
  EXPECT_EQ(code_points("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5"), (std::vector<char32_t>{U'a', 0xE9, 0x20AC, 0x1F3B5}));
  // The edges of the ranges: the last three-byte code point, the last of all, and the last before
  // the surrogates.
  EXPECT_EQ(code_points("\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xED\x9F\xBF"), (std::vector<char32_t>{0xFFFF, 0x10FFFF, 0xD7FF}));
  EXPECT_TRUE(is_valid_utf8("\xF4\x8F\xBF\xBF"));
}

TEST(Utf8Text, RejectsIllFormedSequencesAndReplacesEachMaximalPart) {
  struct Case {
    const char* what;
    std::string_view bytes;
    std::vector<char32_t> read;
  };
  const Case cases[] = {
      {"overlong two bytes", "\xC0\x80", {0xFFFD, 0xFFFD}},
      {"overlong two bytes, C1", "\xC1\xBF", {0xFFFD, 0xFFFD}},
      {"overlong three bytes", "\xE0\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"overlong four bytes", "\xF0\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"high surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"low surrogate", "\xED\xBF\xBF", {0xFFFD, 0xFFFD, 0xFFFD}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"lead F5", "\xF5\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"lead F7", "\xF7\xBF\xBF\xBF", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},
      {"lead FF", "\xFF", {0xFFFD}},
      {"lone continuation", "\x80", {0xFFFD}},
      {"cut short, then ASCII", "\xE2\x82" "a", {0xFFFD, U'a'}},
      {"cut short at the end", "\xF0\x9F\x8E", {0xFFFD}},
  };
  // The number of replacements depends on how far a sequence could still have been valid. E2 82 is
  // a proper start, so it counts as one part before the letter a. 80 may not follow E0, so E0 80
  // 80 gives three.
  for (const Case& c : cases) {
    EXPECT_FALSE(is_valid_utf8(c.bytes)) << c.what;
    EXPECT_EQ(code_points(c.bytes), c.read) << c.what;
    std::string lossy;
    // The table holds just U+FFFD and the letter a, so the expected copy can be rebuilt from the
    // code points.
    for (std::size_t i = 0; i < c.read.size(); ++i) lossy += c.read[i] == 0xFFFD ? "\xEF\xBF\xBD" : "a";
    EXPECT_EQ(utf8_lossy(c.bytes), lossy) << c.what;
  }
}
