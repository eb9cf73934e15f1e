/*
 * Checks the JSON parser and the value tree it returns: order of members, kinds of numbers,
 * rejected texts, nesting depth and the names that values take in error messages. An object is an
 * ordered list of pairs that may repeat a key, and collapse_duplicate_keys is a separate step that
 * changes a parsed tree in place.
 */
#include <gtest/gtest.h>

#include "common/json_value.h"

using namespace morvanta::json;

TEST(JsonParse, KeepsDocumentOrderAndDuplicateKeys) {
  auto v = parse(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(v) << v.error();
  const Object& members = v->as_object();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].first, "b");
  EXPECT_EQ(members[1].first, "a");
  EXPECT_EQ(members[2].first, "b");
  // Before a collapse a lookup gives 1 for b; a collapse would leave the last value, 3, so the
  // order of the two steps matters.
  EXPECT_EQ(v->find("b")->as_unsigned(), 1u);  // the first one
  EXPECT_EQ(to_text(*v), R"({"b":1,"a":2,"b":3})");
}

TEST(JsonParse, KeepsIntegersApartFromFloats) {
  struct Case {
    const char* text;
    Kind kind;
  };
  // The spelling decides, not the value: 1.0 and 1e3 are floats although whole.
  // 18446744073709551615 is the largest 64-bit unsigned integer and would not fit a signed one.
  for (const Case& c : {Case{"0", Kind::Unsigned}, Case{"18446744073709551615", Kind::Unsigned},
                        Case{"-1", Kind::Signed}, Case{"1.0", Kind::Float}, Case{"1e3", Kind::Float},
                        Case{"true", Kind::Bool}, Case{"null", Kind::Null}, Case{"\"x\"", Kind::String},
                        Case{"[]", Kind::Array}, Case{"{}", Kind::Object}}) {
    auto v = parse(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(v->kind(), c.kind) << c.text;
  }
}

TEST(JsonParse, RejectsBadTextWithAMessage) {
  // Among these are a trailing comma, a leading zero, a byte that is not UTF-8, and further text
  // after a complete value.
  for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "01", "nul", "\"\xff\"", "{} x", "[1] [2]"}) {
    auto v = parse(text);
    EXPECT_FALSE(v) << text;
    if (!v) {
      EXPECT_FALSE(v.error().empty());
    }
  }
}

TEST(JsonParse, LimitsNestingDepth) {
  std::string deep(200, '[');
  deep += std::string(200, ']');
  auto v = parse(deep);
  ASSERT_FALSE(v);
  EXPECT_EQ(v.error(), "recursion limit exceeded");
  // 128 levels must still parse and 200 must not. The brackets are balanced in both texts, so
  // depth is the only reason to refuse one.
  std::string ok(128, '[');
  ok += std::string(128, ']');
  EXPECT_TRUE(parse(ok));
}

TEST(JsonValue, NamesValuesLikeTheReaderMessages) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A whole float keeps its .0, which tells it from an integer in a message, and a quote inside a
  // string is shown escaped.
  for (const Case& c : {
           Case{"null", "null"},
           Case{"true", "boolean `true`"},
           Case{"-1", "integer `-1`"},
           Case{"256", "integer `256`"},
           Case{"2.5", "floating point `2.5`"},
           Case{"1.0", "floating point `1.0`"},
           Case{"100.0", "floating point `100.0`"},
           Case{"1e20", "floating point `1e20`"},
           Case{"0.0001", "floating point `0.0001`"},
           Case{"\"a\\\"b\"", "string \"a\\\"b\""},
           Case{"[1]", "sequence"},
           Case{"{}", "map"},
       }) {
    auto v = parse(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_EQ(v->unexpected(), c.expected) << c.text;
  }
}

TEST(JsonValue, CollapsingDuplicateKeysKeepsTheLastValueAtTheFirstPlace) {
  auto v = parse(R"({"a":1,"b":{"x":1,"x":2},"a":[{"y":1,"y":false}]})");
  collapse_duplicate_keys(*v);
  // The last a takes the place of the first, before b. Objects inside objects and arrays are
  // collapsed too: x becomes 2 and y becomes false.
  EXPECT_EQ(to_text(*v), R"({"a":[{"y":false}],"b":{"x":2}})");
}

// A quadratic collapse takes minutes here and stalls every caller behind it.
TEST(JsonValue, CollapsingManyKeysIsLinear) {
  constexpr int kKeys = 400000;
  std::string text = "{";
  for (int i = 0; i < kKeys; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // Repeats a key from near the start at the very end, as far from its first place as it can be.
  text += "\"k7\":\"last\"}";
  auto v = parse(text);
  ASSERT_TRUE(v);
  collapse_duplicate_keys(*v);
  const Object& members = v->as_object();
  ASSERT_EQ(members.size(), static_cast<std::size_t>(kKeys));
  EXPECT_EQ(members[7].first, "k7");
  EXPECT_EQ(members[7].second, Value("last"));
  // The repeated k7 is gone from the end, so the last member is k399999.
  EXPECT_EQ(members.back().first, "k" + std::to_string(kKeys - 1));
}
