// LRCLIB records, LRC lines, plain lines, the search ordering and the query encoder.
#include <gtest/gtest.h>

#include "lyrics/lrclib.h"

namespace morvanta::lyrics {
namespace {

// One line of LRC text and what it must give. The text is not looked at when no time is expected.
struct LrcLineCase {
  const char* line;
  std::optional<std::uint64_t> time_ms;  // none: the line is skipped
  const char* text;
};

TEST(ParseLrcTest, ReadsTheFirstTimeTagOfEachLine) {
  // Two fraction digits are hundredths and three are milliseconds: 12.34 is 12000 + 340 and 02.500
  // is 2000 + 500. Four digits add nothing, but a fraction that is not a number rejects the line.
  // A plus sign is accepted, so [+1:+2.05] is 60000 + 2000 + 50. A line left blank after its tag
  // shows a note sign, and a second tag stays in the text. The twenty nines do not fit 64 bits and
  // skip the line instead of wrapping.
  const LrcLineCase cases[] = {
      {"[00:12.34]Hello", 12340, "Hello"},
      {"[01:02.5]Hi", 62000, "Hi"},  // one-character fraction counts as 0
      {"[01:02.500]Hi", 62500, "Hi"},
      {"[1:75.00]Hi", 135000, "Hi"},  // seconds have no upper bound
      {"[00:12]Hi", 12000, "Hi"},
      {"[00:12.3456]Hi", 12000, "Hi"},
      {"[00:12.34.99]Hi", 12340, "Hi"},  // pieces after the second are ignored
      {"[+1:+2.05]Hi", 62050, "Hi"},
      {"[00:05.00]", 5000, "\u266A"},
      {"[00:05.00]   ", 5000, "\u266A"},
      {"[00:01.00][00:09.00]Chorus", 1000, "[00:09.00]Chorus"},
      {"   [00:03.00]  spaced  ", 3000, "spaced"},
      {"[00:12:34]Hi", std::nullopt, ""},
      {"[00:12.3x]Hi", std::nullopt, ""},
      {"[00:12.-5]Hi", std::nullopt, ""},
      {"[ 00:12.34]Hi", std::nullopt, ""},
      {"[-1:12.34]Hi", std::nullopt, ""},
      {"[:12.34]Hi", std::nullopt, ""},
      {"[ar:Someone]", std::nullopt, ""},
      {"[00:12.34 Hi", std::nullopt, ""},
      {"Hi [00:12.34]", std::nullopt, ""},
      {"[99999999999999999999:00.00]Hi", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // There are no plain lyrics to fall back on, so a skipped line has to leave the result empty.
    Lyrics lyrics = parse_lrc({std::string(c.line), std::nullopt, std::nullopt});
    if (!c.time_ms) {
      EXPECT_TRUE(lyrics.lines.empty());
      EXPECT_FALSE(lyrics.synced);
      continue;
    }
    ASSERT_EQ(lyrics.lines.size(), 1u);
    EXPECT_EQ(lyrics.lines[0], (LyricLine{*c.time_ms, c.text}));
    EXPECT_TRUE(lyrics.synced);
  }
}

TEST(ParseLrcTest, KeepsTheOrderOfTheTextAndThePlainLyrics) {
  // Lines stay in the order of the text even when their times run backwards, and equal times are
  // both kept. The artist tag, the blank line and the untimed line disappear without affecting
  // synced, and the carriage returns do not end up in the text.
  Lyrics lyrics = parse_lrc({"[ar:Band]\r\n[00:09.00]Later\r\n\r\nnot a line\n[00:01.00]Earlier\n[00:01.00]Again\n",
                             "Plain", 200.0});
  EXPECT_EQ(lyrics.lines, (std::vector<LyricLine>{{9000, "Later"}, {1000, "Earlier"}, {1000, "Again"}}));
  EXPECT_TRUE(lyrics.synced);
  EXPECT_EQ(lyrics.plain, "Plain");
}

TEST(ParseLrcTest, FallsBackToPlainLinesWhenNoTimedLineQualifies) {
  // Tags such as offset hold no time, so nothing here counts as timed. The plain text is then
  // split into lines at time 0, blank ones included, while plain keeps the text as it came, final
  // line feed and all.
  Lyrics tags_only = parse_lrc({"[ar:Band]\n[ti:Song]\n[offset:+250]\n", "One\n\nThree\n", std::nullopt});
  EXPECT_EQ(tags_only.lines, (std::vector<LyricLine>{{0, "One"}, {0, ""}, {0, "Three"}}));
  EXPECT_FALSE(tags_only.synced);
  EXPECT_EQ(tags_only.plain, "One\n\nThree\n");

  // An empty synced text is handled like one without timed lines, not as an answer with no lyrics.
  Lyrics empty_synced = parse_lrc({"", "Only plain", std::nullopt});
  EXPECT_EQ(empty_synced.lines, (std::vector<LyricLine>{{0, "Only plain"}}));

  EXPECT_EQ(parse_lrc({}), Lyrics{});
}

TEST(PlainLyricsLinesTest, SplitsAtLineFeeds) {
  struct Case {
    const char* text;
    std::vector<const char*> lines;
  };
  // A line feed ends a line and does not start another, so "one\n" is one line and "one\n\n" is
  // two. A carriage return goes only when it stands right before a line feed, so those inside a
  // line or at the end of the text remain. Padding is kept, unlike in timed lines.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\n\n", {"one", ""}},
      {"\n", {""}},
      {"  padded \rkept\n", {"  padded \rkept"}},
      {"tail\r", {"tail\r"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<LyricLine> expected;
    for (const char* line : c.lines) expected.push_back({0, line});
    EXPECT_EQ(plain_lyrics_lines(c.text), expected);
  }
}

TEST(LrcLibReaderTest, ReadsARecordFromAnObjectOrAThreeElementArray) {
  struct Case {
    const char* body;
    std::optional<LrcLibResponse> record;
  };
  // Unknown keys are ignored, and missing or null fields become none, while an empty string stays
  // a value. The array form needs exactly three elements in the order synced, plain, duration.
  // Wrong types, a repeated key and text after the record are errors. In the raw string the
  // accented letter is a JSON escape, so that row also checks that escapes are decoded.
  const Case cases[] = {
      {R"({"id":1,"syncedLyrics":"[00:01.00]a","plainLyrics":"a","duration":215.5,"extra":{"x":[1]}})",
       LrcLibResponse{"[00:01.00]a", "a", 215.5}},
      {R"( {"syncedLyrics":null,"plainLyrics":"p\u00e9","duration":-3} )", LrcLibResponse{std::nullopt, "p\u00e9", -3.0}},
      {R"({"duration":200})", LrcLibResponse{std::nullopt, std::nullopt, 200.0}},
      {R"({"syncedLyrics":""})", LrcLibResponse{"", std::nullopt, std::nullopt}},
      {R"(["s","p",1])", LrcLibResponse{"s", "p", 1.0}},
      {R"([null,null,null])", LrcLibResponse{}},
      {R"(["s","p"])", std::nullopt},
      {R"(["s","p",1,2])", std::nullopt},
      {R"({"duration":"200"})", std::nullopt},
      {R"({"syncedLyrics":5})", std::nullopt},
      {R"({"plainLyrics":"a","plainLyrics":"b"})", std::nullopt},
      {R"({"duration":1} x)", std::nullopt},
      {R"("text")", std::nullopt},
      {"null", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    auto read = parse_lrclib_response(c.body);
    if (c.record) {
      ASSERT_TRUE(read) << read.error();
      EXPECT_EQ(*read, *c.record);
    } else {
      EXPECT_FALSE(read);
    }
  }
}

TEST(LrcLibReaderTest, OneBadSearchRecordFailsTheWholeList) {
  // The two records each lack different fields, which shows that every record is read by itself.
  // An empty list is a valid answer, but a single bare object is not a list.
  auto good = parse_lrclib_results(R"([{"plainLyrics":"a"},{"syncedLyrics":"b","duration":3}])");
  ASSERT_TRUE(good) << good.error();
  EXPECT_EQ(*good, (std::vector<LrcLibResponse>{{std::nullopt, "a", std::nullopt}, {"b", std::nullopt, 3.0}}));
  EXPECT_EQ(parse_lrclib_results(" [ ] ")->size(), 0u);
  EXPECT_FALSE(parse_lrclib_results(R"([{"plainLyrics":"a"},{"duration":"3:20"}])"));
  EXPECT_FALSE(parse_lrclib_results(R"({"plainLyrics":"a"})"));
}

TEST(SortLrcLibResultsTest, SyncedFirstThenNearestToTheTarget) {
  struct Case {
    const char* name;
    std::vector<LrcLibResponse> results;
    std::optional<std::uint64_t> target;
    std::vector<const char*> order;  // by plainLyrics
  };
  // Durations lose their fraction first, so 180.9 is 20 away from 200 and 205 is 5 away, while the
  // plain record at exactly 200 still comes last. A record without duration counts as distance 0,
  // and ties keep their given order, so "none" stays ahead of "200". Without a target only the
  // synced group moves up. 1e300 is beyond any 64-bit integer and must still end up furthest away.
  const Case cases[] = {
      {"distance after truncation",
       {{"s", "180.9", 180.9}, {std::nullopt, "plain 200", 200.0}, {"s", "205", 205.0}},
       200,
       {"205", "180.9", "plain 200"}},
      {"no duration ties with the exact one",
       {{"s", "201", 201.0}, {"s", "none", std::nullopt}, {"s", "200", 200.0}},
       200,
       {"none", "200", "201"}},
      {"without target only synced moves ahead",
       {{std::nullopt, "p1", 1.0}, {"s", "s9", 9.0}, {std::nullopt, "p2", 2.0}, {"s", "s1", 1.0}},
       std::nullopt,
       {"s9", "s1", "p1", "p2"}},
      {"empty synced text counts as synced", {{std::nullopt, "p", 10.0}, {"", "empty", 10.0}}, 10, {"empty", "p"}},
      {"far and negative durations keep their place",
       {{"s", "huge", 1e300}, {"s", "negative", -5.0}, {"s", "near", 7.0}},
       10,
       {"near", "negative", "huge"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The sort works in place and the cases are const, so it gets a copy.
    auto results = c.results;
    sort_lrclib_results(results, c.target);
    std::vector<std::string> order;
    // plainLyrics serves as the label of a record, so each record in the table must have one.
    for (const auto& r : results) order.push_back(*r.plainLyrics);
    EXPECT_EQ(order, std::vector<std::string>(c.order.begin(), c.order.end()));
  }
}

TEST(UrlEncodeTest, KeepsOnlyTheUnreservedCharacters) {
  // Encoding works on bytes: the accented letter is two bytes in UTF-8 and becomes %C3%A9, with
  // capital hex digits. A space is %20, never a plus, and a real plus is escaped.
  EXPECT_EQ(url_encode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(url_encode("a/b&c d"), "a%2Fb%26c%20d");
  EXPECT_EQ(url_encode("caf\u00e9"), "caf%C3%A9");
  EXPECT_EQ(url_encode("+=?#%"), "%2B%3D%3F%23%25");
  // The explicit length keeps the leading zero byte, which would otherwise end the string at once.
  EXPECT_EQ(url_encode(std::string_view("\0\x7f\xff", 3)), "%00%7F%FF");
  EXPECT_EQ(url_encode(""), "");
}

TEST(LyricsJsonTest, WritesTheKeysInTheirOrder) {
  // Missing plain lyrics are written as null, not left out.
  EXPECT_EQ(lyrics_to_json({}), R"({"synced":false,"lines":[],"plain":null})");
  // The struct is filled as lines, plain, synced, while the JSON starts with synced. Quotes and
  // line feeds are escaped, and the note sign is written as it is.
  EXPECT_EQ(lyrics_to_json({{{1500, "a \"b\""}, {0, "\u266A"}}, "p\n", true}),
            "{\"synced\":true,\"lines\":[{\"timeMs\":1500,\"text\":\"a \\\"b\\\"\"},{\"timeMs\":0,\"text\":\"\u266A\"}],"
            "\"plain\":\"p\\n\"}");
}

}  // namespace
}  // namespace morvanta::lyrics
