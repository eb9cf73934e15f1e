/*
 * Pins how display text in many languages becomes numbers, durations, album types, time units and
 * artist or album references. Some tests check parsed results, while the two dictionary tests
 * check the word tables behind them: coverage, key form and exact sizes. Text with time units
 * first becomes a TokenStream, which next_time_unit then consumes call by call. Text runs are cut
 * into groups by split_text_runs, and map_artists or album_ref_from_run turns a group or a single
 * run into references.
 */
#include "tubelink/text_parse.h"

#include <gtest/gtest.h>

#include <set>

#include "tubelink/album_ref.h"
#include "tubelink/artist_ref.h"
#include "tubelink/country_code.h"
#include "tubelink/dictionary.h"
#include "tubelink/mapped_artists.h"
#include "tubelink/token_stream.h"

namespace tubelink {
namespace {

using L = LanguageCode;

TEST(LanguageTest, CodesAndIndexes) {
  // The numbers are pinned because DictionaryTest casts indexes counted up from zero to
  // LanguageCode; an enumerator inserted in the middle shifts those after it and fails here.
  EXPECT_EQ(static_cast<int>(L::En), 14);
  EXPECT_EQ(language_code_text(L::Af), "af");
  EXPECT_EQ(language_code_text(L::Zu), "zu");
  EXPECT_EQ(static_cast<int>(L::Zu), 82);
  EXPECT_EQ(language_code_text(L::SrLatn), "sr-Latn");
  EXPECT_EQ(language_from_code("zh-TW"), L::ZhTw);
  EXPECT_EQ(language_from_code("xx"), std::nullopt);
  EXPECT_EQ(static_cast<int>(CountryCode::Us), 102);
  EXPECT_EQ(country_code_text(CountryCode::Zz), "ZZ");
  EXPECT_EQ(country_from_code("DE"), CountryCode::De);
}

struct NumberCase {
  const char* text;
  LanguageCode language;
  std::optional<std::uint64_t> value;
};

// The language decides what a dot or comma means. German reads "1.234" as grouping, giving 1234,
// and "1,2 Mio." as 1.2 × 1,000,000 = 1200000. English reads "1.234" as a decimal, and with no
// unit word to scale it up the parse fails. The product must also fit 64 bits: 99999999999 × 10^9
// is about 10^20, above the limit of about 1.8 × 10^19.
TEST(ParseLargeNumberTest, Table) {
  const NumberCase cases[] = {
      {"1.2M views", L::En, 1200000},
      {"532 views", L::En, 532},
      {"1,234,567 views", L::En, 1234567},
      {"1.5K", L::En, 1500},
      {"2.5 crore", L::En, 25000000},
      {"3 lakh", L::EnIn, 300000},
      {"No views", L::En, 0},
      {"1.2\u200EM", L::En, 1200000},
      {"1.234", L::En, std::nullopt},
      {"views", L::En, std::nullopt},
      {"", L::En, std::nullopt},
      {"123456789012345678901 views", L::En, std::nullopt},
      {"99999999999B", L::En, std::nullopt},
      {"1,2 Mio. Aufrufe", L::De, 1200000},
      {"1.234 Aufrufe", L::De, 1234},
      {"Keine Aufrufe", L::De, 0},
      {"123万回", L::Ja, 1230000},
      {"1,2 k vues", L::Fr, 1200},
      {"Aucune vue", L::Fr, 0},
      {"1,5 млн просмотров", L::Ru, 1500000},
      {"2 mil visualizaciones", L::Es, 2000},
      {"1.5 mil vistas", L::Es419, 1500},
      {"Sin vistas", L::EsUs, 0},
      {"3,4 mi visualizações", L::Pt, 3400000},
      {"1,1 tys. wyświetleń", L::Pl, 1100},
      {"2억", L::Ko, 200000000},
      {"조회수 없음", L::Ko, 0},
      {"جوویایانی સંખ્યા", L::Gu, std::nullopt},
      {"જોવાયાની સંખ્યા", L::Gu, 0},
      {"1.5 พันล้าน", L::Th, 1500000000},
      {"Ekkert áhorf", L::Is, 0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> warnings;
    EXPECT_EQ(parse_large_number(c.text, c.language, warnings), c.value) << c.text;
    if (c.value) {
      EXPECT_TRUE(warnings.empty()) << c.text;
    } else {
      ASSERT_EQ(warnings.size(), 1u) << c.text;
      EXPECT_EQ(warnings[0], std::string("could not parse numstr `") + c.text + "`");
    }
  }
}

// The time may sit inside other text and use dots or colons. Seconds need two digits, so "12:3" is
// rejected. "1:02:03" is 3600 + 120 + 3 = 3723, and 123 × 3600 + 4 × 60 + 5 = 443045.
TEST(ParseDurationTest, Table) {
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"3:45", 225},      {"1:02:03", 3723}, {"1.02.03", 3723},     {"Length 4:05", 245}, {"12:3", std::nullopt},
      {"", std::nullopt}, {"0:07", 7},       {"123:04:05", 443045}, {"٣:٤٥", 0},  // Unicode digits match the pattern
                                                                                  // but are not read as numbers
  };
  for (const auto& [text, seconds] : cases) EXPECT_EQ(parse_duration_text(text), seconds) << text;
}

// Surrounding spaces and letter case do not matter. Empty text gives Album, so a caller cannot
// tell missing text from a real album by the result.
TEST(AlbumTypeTest, Lookup) {
  const std::tuple<const char*, LanguageCode, AlbumType> cases[] = {
      {" Single ", L::En, AlbumType::Single},
      {"EP", L::En, AlbumType::Ep},
      {"Mixtape", L::En, AlbumType::Album},
      {"Audiobook", L::EnGb, AlbumType::Audiobook},
      {"Livre audio", L::Fr, AlbumType::Audiobook},
      {"Émission", L::FrCa, AlbumType::Show},
      {"Hörbuch", L::De, AlbumType::Audiobook},
      {"シングル", L::Ja, AlbumType::Single},
      {"", L::En, AlbumType::Album},
  };
  for (const auto& [text, language, type] : cases) EXPECT_EQ(lookup_album_type(text, language), type) << text;
}

TEST(TimeUnitTest, Scanner) {
  // next_time_unit moves the stream on, so the order of these calls matters. The first word
  // carries only the count 2 and the second the unit; both merge into one result, and the next
  // call finds nothing left.
  auto iw = split_into_tokens("שתי שעות", L::Iw);
  EXPECT_EQ(next_time_unit(iw, language_dictionary(L::Iw).time_unit_words), std::pair(TimeUnit::Hour, 2u));
  EXPECT_EQ(next_time_unit(iw, language_dictionary(L::Iw).time_unit_words), std::nullopt);

  auto en = split_into_tokens("3 hours 20 minutes", L::En);
  const auto& words = language_dictionary(L::En).time_unit_words;
  // The digit 3 is passed over: the count comes from the word, and "hours" stands for 1. A caller
  // wanting the 3 has to read the digits itself.
  EXPECT_EQ(next_time_unit(en, words), std::pair(TimeUnit::Hour, 1u));
  EXPECT_EQ(next_time_unit(en, words), std::pair(TimeUnit::Minute, 1u));
  EXPECT_EQ(next_time_unit(en, words), std::nullopt);

  auto ar = split_into_tokens("ساعتين", L::Ar);
  EXPECT_EQ(next_time_unit(ar, language_dictionary(L::Ar).time_unit_words), std::pair(TimeUnit::Hour, 2u));

  auto ja = split_into_tokens("3時間", L::Ja);
  EXPECT_EQ(next_time_unit(ja, language_dictionary(L::Ja).time_unit_words), std::pair(TimeUnit::Hour, 1u));
}

TEST(TokenTest, WordsAndCharacters) {
  auto collect = [](TokenStream s) {
    std::vector<std::string> out;
    while (auto t = s.next()) out.emplace_back(*t);
    return out;
  };
  // No-break and ideographic spaces split words like plain ones, and runs of spaces give no empty
  // tokens. Chinese is cut by character instead, with the space kept as a token.
  EXPECT_EQ(collect(split_into_tokens("  a\u00A0 bc\u3000d  ", L::En)), (std::vector<std::string>{"a", "bc", "d"}));
  EXPECT_EQ(collect(split_into_tokens("", L::En)), std::vector<std::string>{});
  EXPECT_EQ(collect(split_into_tokens("万 回", L::ZhCn)), (std::vector<std::string>{"万", " ", "回"}));
}

// Other characters are skipped, so "1,234,567" becomes 1234567. A value over the type's limit
// gives nullopt instead of wrapping: 65535 still fits 16 bits, 70000 does not. Text without digits
// gives nullopt, not 0.
TEST(DigitsTest, Table) {
  EXPECT_EQ(parse_digits_u16("© 2019"), 2019);
  EXPECT_EQ(parse_digits_u16("70000"), std::nullopt);
  EXPECT_EQ(parse_digits_u16("65535"), 65535);
  EXPECT_EQ(parse_digits_u16("none"), std::nullopt);
  EXPECT_EQ(parse_digits_u64("1,234,567"), 1234567u);
  EXPECT_EQ(parse_digits_u64("99999999999999999999"), std::nullopt);
}

// The sets collapse synonyms, so the sizes 7 and 5 mean that in each language that many different
// time units and album types have at least one word. Empty keys and words without a unit do not
// count towards them.
TEST(DictionaryTest, EveryLanguageHasEveryUnitAndAlbumType) {
  std::size_t numbers = 0, no_digit = 0;
  for (std::size_t i = 0; i < kLanguageCount; ++i) {
    const LangDictionary& d = language_dictionary(static_cast<LanguageCode>(i));
    numbers += d.number_words.size();
    no_digit += d.no_digit_number_words.size();
    std::set<int> units, albums;
    for (const auto& e : d.time_unit_words)
      if (!e.key.empty() && e.value.unit) units.insert(static_cast<int>(*e.value.unit));
    for (const auto& e : d.album_type_words)
      if (!e.key.empty()) albums.insert(static_cast<int>(e.value));
    EXPECT_EQ(units.size(), 7u) << language_code_text(static_cast<LanguageCode>(i));
    EXPECT_EQ(albums.size(), 5u) << language_code_text(static_cast<LanguageCode>(i));
    // Text split at spaces yields no token with a space inside, so a key with one could not be
    // found there. Keys must also be lowercase already.
    for (const auto& e : d.time_unit_words) {
      EXPECT_EQ(e.key.find(' '), std::string_view::npos) << e.key;
      if (!e.key.empty()) {
        EXPECT_EQ(to_lower_unicode(e.key), e.key);
      }
    }
  }
  // The totals add table sizes once per language code, not once per table. En and EnGb share one
  // object, so a number word added there raises the total by at least two.
  EXPECT_EQ(numbers, 262u);
  EXPECT_EQ(no_digit, 87u);
  EXPECT_FALSE(language_dictionary(L::En).unverified_words);
  EXPECT_TRUE(language_dictionary(L::Es).unverified_words);
  EXPECT_TRUE(language_dictionary(L::Fr).comma_decimal);
  EXPECT_EQ(&language_dictionary(L::EnGb), &language_dictionary(L::En));
  // The value is a power of ten, here 10^10. find returns null for an absent word, and English "k"
  // is absent although "1.5K" parses to 1500, so a miss here does not by itself fail a parse.
  EXPECT_EQ(*language_dictionary(L::Th).number_words.find("หมื่นล้าน"), 10);
  EXPECT_EQ(language_dictionary(L::En).number_words.find("k"), nullptr);
}

LinkedText browse(std::string text, std::string target, PageKind kind) {
  LinkedText run;
  run.kind = LinkedText::Kind::BrowseLink;
  run.text = std::move(text);
  run.target = std::move(target);
  run.pageKind = kind;
  return run;
}
LinkedText plain(std::string text) { return LinkedText::plain(std::move(text)); }

TEST(RunsTest, SplitAndMapArtists) {
  std::vector<LinkedText> runs = {
      plain(" \u2022 "), browse("A", "UC1", PageKind::ArtistPage),      plain(" & "),     plain("B"), plain(" \u2022 "),
      plain(" \u2022 "), browse("Album", "MPRE1", PageKind::AlbumPage), plain(" \u2022 ")};
  // The bullet runs only separate and are left out of the groups. Leading, doubled and trailing
  // bullets produce no empty groups, so A, " & " and B form one group and the album the other.
  auto groups = split_text_runs(std::move(runs));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].size(), 3u);
  auto mapped = map_artists(std::move(groups[0]));
  ASSERT_EQ(mapped.artists.size(), 2u);
  EXPECT_EQ(mapped.artists[0], (ArtistRef{"A", "UC1"}));
  EXPECT_EQ(mapped.artists[1], (ArtistRef{"B", std::nullopt}));
  EXPECT_FALSE(mapped.byVariousArtists);
  EXPECT_EQ(album_ref_from_run(std::move(groups[1][0])), (AlbumRef{"MPRE1", "Album"}));

  // The plain "Various Artists" run sets the flag and is not listed as an artist. C remains, since
  // a link of kind ChannelPage counts as an artist too.
  auto various = map_artists({plain("Various Artists"), plain(", "), browse("C", "UC3", PageKind::ChannelPage)});
  EXPECT_TRUE(various.byVariousArtists);
  ASSERT_EQ(various.artists.size(), 1u);
  EXPECT_EQ(various.artists[0].id, "UC3");
  EXPECT_TRUE(map_artists({}).artists.empty());
}

TEST(RunsTest, SmallHelpers) {
  using Runs = std::optional<std::vector<LinkedText>>;
  EXPECT_EQ(channel_handle_from_runs(Runs{{plain("@name"), plain("x")}}), "@name");
  EXPECT_EQ(channel_handle_from_runs(Runs{{plain("by"), plain("@name")}}), std::nullopt);
  EXPECT_EQ(channel_handle_from_runs(Runs{}), std::nullopt);
  EXPECT_EQ(channel_handle_or_runs("@h", Runs{{plain("@x")}}), "@h");
  // The answer has three states: nullopt for no run, true for plain text with that start, and
  // false for a link even though its text matches.
  EXPECT_EQ(starts_with_youtube(std::nullopt), std::nullopt);
  EXPECT_EQ(starts_with_youtube(plain("YouTube Music")), true);
  EXPECT_EQ(starts_with_youtube(browse("YouTube", "x", PageKind::Unknown)), false);
  EXPECT_EQ(find_channel_ref({plain("a"), browse("B", "UC2", PageKind::ArtistPage)}),
            (std::pair<std::string, std::string>{"UC2", "B"}));
  EXPECT_EQ(album_ref_from_run(browse("x", "y", PageKind::ArtistPage)), std::nullopt);
  EXPECT_TRUE(artists_contain_id({{"a", "UC1"}}, std::string("UC1")));
  EXPECT_FALSE(artists_contain_id({{"a", std::nullopt}}, std::nullopt));
  // An empty list is not the same as no list: it gives Album, as empty text does, while a missing
  // list gives nullopt.
  EXPECT_EQ(first_run_album_type(Runs{std::vector<LinkedText>{}}, L::En), AlbumType::Album);
  EXPECT_EQ(first_run_album_type(Runs{}, L::En), std::nullopt);
  EXPECT_EQ(first_run_digits_u16(Runs{{plain("2019")}}), 2019);
  std::vector<std::string> warnings;
  EXPECT_EQ(first_run_number(Runs{}, L::En, warnings), std::nullopt);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(strip_id_prefix("MPEDabcdefghijk", "MPED"), "abcdefghijk");
  EXPECT_EQ(strip_id_prefix("MPE", "MPED"), "MPE");
  EXPECT_EQ(strip_id_prefix("MPSPx", "MPED"), "MPSPx");
}

TEST(PatternTest, ThumbnailVideoId) {
  std::string id;
  EXPECT_TRUE(
      re2::RE2::PartialMatch("https://i.ytimg.com/vi/abcdefghijk/hqdefault.jpg", thumbnail_video_id_pattern(), &id));
  EXPECT_EQ(id, "abcdefghijk");
  EXPECT_FALSE(re2::RE2::PartialMatch("https://lh3.googleusercontent.com/x", thumbnail_video_id_pattern()));
}

}  // namespace
}  // namespace tubelink

namespace tubelink {
namespace {

TEST(DictionaryTest, GivenWordsAreCarried) {
  // An empty unit marks a word that carries only a count, such as the first Hebrew row with count
  // 2; dual forms have both a unit and the count 2.
  struct Case {
    LanguageCode language;
    const char* word;
    std::optional<TimeUnit> unit;
    std::uint8_t count;
  };
  const Case cases[] = {
      {L::En, "secs", TimeUnit::Second, 1},   {L::En, "mins", TimeUnit::Minute, 1}, {L::En, "hr", TimeUnit::Hour, 1},
      {L::En, "d", TimeUnit::Day, 1},         {L::En, "wk", TimeUnit::Week, 1},     {L::En, "mo", TimeUnit::Month, 1},
      {L::EnIn, "yr", TimeUnit::Year, 1},     {L::De, "tagen", TimeUnit::Day, 1},   {L::De, "std", TimeUnit::Hour, 1},
      {L::Ja, "週", TimeUnit::Week, 1},       {L::Ar, "ثانيتين", TimeUnit::Second, 2},
      {L::Ar, "خلال", TimeUnit::Month, 1},    {L::Ar, "سنتين", TimeUnit::Year, 2},
      {L::Iw, "שתי", std::nullopt, 2},        {L::Iw, "אתמול", TimeUnit::Day, 1},   {L::Iw, "שבועיים", TimeUnit::Week, 2},
  };
  for (const auto& c : cases) {
    const TimeUnitWord* word = language_dictionary(c.language).time_unit_words.find(c.word);
    ASSERT_NE(word, nullptr) << c.word;
    EXPECT_EQ(word->unit, c.unit) << c.word;
    EXPECT_EQ(word->count, c.count) << c.word;
  }
  // Exact sizes make a word added to or dropped from these tables show up, so a deliberate change
  // must update them.
  EXPECT_EQ(language_dictionary(L::En).time_unit_words.size(), 28u);
  EXPECT_EQ(language_dictionary(L::De).time_unit_words.size(), 17u);
  EXPECT_EQ(language_dictionary(L::Ar).time_unit_words.size(), 33u);
  EXPECT_EQ(language_dictionary(L::Iw).time_unit_words.size(), 26u);
  EXPECT_EQ(language_dictionary(L::Fr).album_type_words.size(), 10u);
  EXPECT_EQ(*language_dictionary(L::Fr).album_type_words.find("microalbum"), AlbumType::Ep);
  EXPECT_EQ(*language_dictionary(L::De).album_type_words.find("hörspiel"), AlbumType::Show);
  EXPECT_EQ(*language_dictionary(L::Ja).album_type_words.find("表示"), AlbumType::Show);
  EXPECT_TRUE(language_dictionary(L::Ar).unverified_words);  // its album words are best effort
}

}  // namespace
}  // namespace tubelink
