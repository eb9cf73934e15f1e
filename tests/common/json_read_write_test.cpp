/*
 * Checks the typed JSON readers by their exact error texts and the writers by their exact output.
 * On the reading side a text is parsed first and the value then goes to a reader, which answers a
 * result or a message. On the writing side each check starts from an empty string and compares all
 * of it, quotes included.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/json_read.h"
#include "common/json_write.h"

using namespace morvanta::json;

namespace {

// Reads the text with the reader; answers "ok" or the error message.
template <class Reader>
std::string outcome(const char* text, Reader read) {
  auto v = parse(text);
  // A text that does not parse gets an answer no reader gives, so a mistake in the table is easy
  // to tell from a wrong message.
  if (!v) return "parse error";
  auto r = read(*v);
  return r ? "ok" : r.error();
}

}  // namespace

TEST(JsonRead, PrimitiveReadersAnswerTheReadingErrorTexts) {
  struct Case {
    const char* text;
    std::function<std::string(const char*)> read;
    const char* expected;
  };
  // The readers return different types, so each is wrapped to answer a string and fits the one
  // function type of the table.
  auto u64 = [](const char* t) { return outcome(t, read_u64); };
  auto u32 = [](const char* t) { return outcome(t, read_u32); };
  auto u8 = [](const char* t) { return outcome(t, read_u8); };
  auto i32 = [](const char* t) { return outcome(t, read_i32); };
  auto f32 = [](const char* t) { return outcome(t, read_f32); };
  auto str = [](const char* t) { return outcome(t, read_string); };
  auto boolean = [](const char* t) { return outcome(t, read_bool); };
  // A number of the right kind but out of range is an invalid value, another kind an invalid type.
  // The limits are tried from both sides: 255 fits u8 and 256 does not, and 2147483648 is one more
  // than i32 holds. 1.0 is refused as an i32 although it is whole, while the integer 1 is accepted
  // as an f32.
  for (const Case& c : std::vector<Case>{
           {"18446744073709551615", u64, "ok"},
           {"-1", u64, "invalid value: integer `-1`, expected u64"},
           {"2.5", u64, "invalid type: floating point `2.5`, expected u64"},
           {"\"5\"", u64, "invalid type: string \"5\", expected u64"},
           {"null", u64, "invalid type: null, expected u64"},
           {"4294967296", u32, "invalid value: integer `4294967296`, expected u32"},
           {"256", u8, "invalid value: integer `256`, expected u8"},
           {"255", u8, "ok"},
           {"-2147483648", i32, "ok"},
           {"2147483648", i32, "invalid value: integer `2147483648`, expected i32"},
           {"1.0", i32, "invalid type: floating point `1.0`, expected i32"},
           {"1", f32, "ok"},
           {"true", f32, "invalid type: boolean `true`, expected f32"},
           {"7", str, "invalid type: integer `7`, expected a string"},
           {"1", boolean, "invalid type: integer `1`, expected a boolean"},
           {"{}", boolean, "invalid type: map, expected a boolean"},
       }) {
    EXPECT_EQ(c.read(c.text), c.expected) << c.text;
  }
}

TEST(JsonRead, OptionalAndArrayReaders) {
  auto null_value = parse("null");
  auto opt = read_optional(*null_value, read_u32);
  ASSERT_TRUE(opt);
  // The outer result says that reading succeeded, the inner optional that the value was null.
  EXPECT_FALSE(opt->has_value());

  auto list = parse("[1,2,3]");
  auto numbers = read_array(*list, read_u8);
  ASSERT_TRUE(numbers);
  EXPECT_EQ(*numbers, (std::vector<std::uint8_t>{1, 2, 3}));

  auto bad = parse("[1,-2]");
  // The message of the failing element comes back unchanged, without its position.
  EXPECT_EQ(read_array(*bad, read_u8).error(), "invalid value: integer `-2`, expected u8");
  auto not_list = parse("{}");
  EXPECT_EQ(read_array(*not_list, read_u8).error(), "invalid type: map, expected a sequence");
}

TEST(JsonWrite, EscapesQuotesBackslashesAndControlCharactersOnly) {
  struct Case {
    std::string in;
    const char* out;
  };
  for (const Case& c : std::vector<Case>{
           {"plain", "\"plain\""},
           {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
           {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
           {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
           {std::string("\"a\0b\\", 5), "\"\\\"a\\u0000b\\\\\""},
           {"Beyonc\xc3\xa9 \xe2\x80\x94", "\"Beyonc\xc3\xa9 \xe2\x80\x94\""},
       }) {
    std::string out;
    write_string(out, c.in);
    EXPECT_EQ(out, c.out);
  }
}

TEST(JsonWrite, FindsEscapesAnywhereInALongText) {
  const std::pair<char, const char*> specials[] = {
      {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\x1f', "\\u001f"}, {'\0', "\\u0000"}};
  for (auto [special, escaped] : specials) {
    // Twenty places put the special byte at every offset of an eight-byte word and in the four
    // bytes left after two such words, where a search that takes several bytes at a time could
    // miss it.
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text(20, 'a');
      text[at] = special;
      std::string out;
      write_string(out, text);
      // With the special byte at 3, three letters come before its escape and 16 after it.
      EXPECT_EQ(out, "\"" + std::string(at, 'a') + escaped + std::string(19 - at, 'a') + "\"") << at;
    }
  }
  // The neighbours of the escaped bytes, DEL and UTF-8 stay as they are.
  const std::string plain = "\x20!#[]\x7f\x80\xff \xc3\xa9\xe2\x80\x94 and long enough for several words";
  std::string out;
  write_string(out, plain);
  // The space is the first byte past the control characters, ! and # enclose the quote, and [ and
  // ] enclose the backslash. Bytes from 0x80 up are negative in a signed char, so a signed
  // comparison with 0x20 would escape them by mistake.
  EXPECT_EQ(out, "\"" + plain + "\"");
}

TEST(JsonWrite, FloatsTakeTheirShortestText) {
  struct Case {
    float value;
    const char* text;
  };
  // 0.85f widened to a double would print as 0.8500000238418579, so the shortest text must be
  // found for the float itself. Whole values keep .0 and so read back as floats.
  for (const Case& c : {Case{0.85f, "0.85"}, Case{1.0f, "1.0"}, Case{0.0f, "0.0"}, Case{0.1f, "0.1"},
                        Case{0.333f, "0.333"}}) {
    std::string out;
    write_f32(out, c.value);
    EXPECT_EQ(out, c.text);
  }
  std::string d;
  write_f64(d, 2.5);
  EXPECT_EQ(d, "2.5");
}
