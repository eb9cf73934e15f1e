// Whole answers, read and mapped as the operations do.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "describe.h"
#include "tubelink/music_details.h"
#include "tubelink/music_search.h"

namespace tubelink {
namespace {

using testing::describe;

// `ANSWER_FIXTURES` has to be a string naming the directory, without a slash at its end being
// needed. A file that can't be opened gives an empty text here and no error of its own, so look at
// the path first when a reader fails on a whole fixture.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(ANSWER_FIXTURES) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> describe_all(const std::vector<MusicTrack>& tracks) {
  std::vector<std::string> out;
  for (const auto& t : tracks) out.push_back(describe(t));
  return out;
}

TEST(SearchFixtureTest, MapsTheFirstTabInOrderWithTokensAndWarnings) {
  auto tabs = read_music_search_answer(fixture("search_composite.json"));
  ASSERT_TRUE(tabs) << tabs.error();
  ASSERT_EQ(tabs->size(), 2u);
  // The mapper takes the tabs over, so `tabs` must not be used after this call.
  auto mapped = map_music_search(std::move(*tabs), LanguageCode::En);
  ASSERT_TRUE(mapped) << mapped.error().display();
  const TrackSearchResult& result = mapped->value;
  // The order of the rows is checked too. The `artist=` value is separate from the ids in the `by`
  // list: `song1video` has `UCdaftMain` beside `Daft Punk(UCdaft)`. An artist without a link is
  // kept with `(-)`.
  EXPECT_EQ(
      describe_all(result.items),
      (std::vector<std::string>{
          "card1video 'Get Lucky' Song by Daft Punk(UCdaft) artist=UCdaft album=MPREram:Random Access Memories "
          "dur=369 views=- no=- thumbs=1",
          "card2video 'Instant Crush' Song by Daft Punk(UCdaft),Julian Casablancas(-) artist=UCdaft album=- dur=- "
          "views=- no=- thumbs=1",
          "song1video 'One More Time' Song by Daft Punk(UCdaft) artist=UCdaftMain album=MPREdisc:Discovery dur=320 "
          "views=- no=- thumbs=1",
          "video1vid 'Around the World (Official Video)' Video by Daft Punk(UCdaft) artist=UCdaft album=- dur=241 "
          "views=120000000 no=- thumbs=0",
          "podcast1vi 'Episode 12: Robots' Episode by Tech Talk(-) artist=- album=- dur=2700 views=- no=- thumbs=0",
      }));
  // The fixture also holds a continuation item with its own token. The shelf's token wins here,
  // and the next test removes it to get `ITEM_TOKEN`.
  EXPECT_EQ(result.continuationToken, "SHELF_TOKEN");
  EXPECT_EQ(result.correctedQuery, "daft punk");
  EXPECT_EQ(result.visitorData, std::nullopt);
  // The row that couldn't be read is missing from the items above and reappears here, passed on
  // from the reader through the mapper.
  EXPECT_EQ(mapped->warnings,
            std::vector<std::string>{
                R"(error deserializing item: {"musicResponsiveListItemRenderer":{"fixedColumns":[],"thumbnail":{}}})"});
}

TEST(SearchFixtureTest, ContinuationItemTokenWhenNoShelfHasContinuations) {
  auto tabs = read_music_search_answer(fixture("search_composite.json"));
  ASSERT_TRUE(tabs);
  // Relies on the third section of the fixture's first tab being a shelf; `std::get` throws if
  // that order changes.
  std::get<MusicShelf>(tabs->front()[2]).continuations.clear();
  auto mapped = map_music_search(std::move(*tabs), LanguageCode::En);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->value.continuationToken, "ITEM_TOKEN");
}

// The two kinds of emptiness differ: without a tab the answer is invalid data, while a tab without
// sections is a valid search with no hits.
TEST(SearchFixtureTest, NoTabIsInvalidDataAndAnEmptyTabAnswersNothing) {
  auto none = map_music_search({}, LanguageCode::En);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().display(), "invalid data from YT: no tab");
  auto empty = map_music_search({SearchTab{}}, LanguageCode::En);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->value.items.empty());
  EXPECT_TRUE(empty->warnings.empty());
}

TEST(WatchNextFixtureTest, DetailsAnswerTheFirstTrackAndTheTabTargets) {
  auto tabs = read_music_details(fixture("watch_next.json"));
  ASSERT_TRUE(tabs) << tabs.error();
  // The id is passed beside the tabs because the answer may hold no track; the error then names
  // this id, as `vid` in a later test shows.
  auto mapped = map_music_details(std::move(*tabs), "h5EofwRzit0", LanguageCode::En);
  ASSERT_TRUE(mapped) << mapped.error().display();
  EXPECT_EQ(describe(mapped->value.track),
            "h5EofwRzit0 'Get Lucky' Song by Daft Punk(UCdaft) artist=UCdaftMain album=MPREram:Random Access Memories "
            "dur=369 views=- no=- thumbs=2");
  EXPECT_EQ(mapped->value.lyricsId, "MPLYt_lucky");
  EXPECT_EQ(mapped->value.relatedId, "MPTRt_lucky");
  // The queue entry without a title is reported even though details return a single track.
  ASSERT_EQ(mapped->warnings.size(), 1u);
  EXPECT_EQ(
      mapped->warnings[0],
      R"(error deserializing item: {"playlistPanelVideoRenderer":{"lengthText":{"simpleText":"1:00"},"videoId":"notitle0001"}})");
}

// Reads the same fixture as the test above but expects both tracks of the queue, along with the
// one warning.
TEST(WatchNextFixtureTest, RadioMapsTheWholeQueue) {
  auto tabs = read_music_details(fixture("watch_next.json"));
  ASSERT_TRUE(tabs);
  auto mapped = map_music_radio(std::move(*tabs), "RDAMVMh5EofwRzit0", LanguageCode::En);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(
      describe_all(mapped->value.items),
      (std::vector<std::string>{
          "h5EofwRzit0 'Get Lucky' Song by Daft Punk(UCdaft) artist=UCdaftMain album=MPREram:Random Access Memories "
          "dur=369 views=- no=- thumbs=2",
          "K0HSD_i2DvA 'Around the World' Video by Daft Punk(UCdaft) artist=UCdaft album=- dur=241 views=1500000 "
          "no=- thumbs=1"}));
  EXPECT_EQ(mapped->value.continuationToken, "RADIO_NEXT");
  // With a continuation token the total isn't known yet, so there is no count. The mapping test
  // below gets a count where the token is absent.
  EXPECT_EQ(mapped->value.count, std::nullopt);
  EXPECT_EQ(mapped->warnings.size(), 1u);
}

// The parameters aren't in the order of the fields: the warnings sit beside the entries inside
// `contents`, and the continuations follow. They come last here because few tests set them.
WatchNextTab queue_tab(std::vector<QueueEntry> entries, std::vector<std::string> continuations = {},
                       std::vector<std::string> warnings = {}) {
  return WatchNextTab{PlaylistPanel{{std::move(entries), std::move(warnings)}, std::move(continuations)}, std::nullopt};
}
WatchNextTab target_tab(std::string id, TabPageKind kind) {
  return WatchNextTab{std::nullopt, TabTarget{std::move(id), kind}};
}
// Filled by position, so it must follow the order of the struct's fields. Just the id and the
// title `T` are set.
QueueMusicItem item(std::string id) { return QueueMusicItem{std::move(id), "T", {}, std::nullopt, {}, std::nullopt}; }

// The first tab has no queue and is passed over. Of the next one, `QueueOther` is skipped and `a`
// and `b` remain, which makes the count 2; `c` from the second queue isn't added.
TEST(WatchNextMappingTest, RadioTakesTheFirstQueueAndCountsWithoutContinuation) {
  std::vector<WatchNextTab> tabs;
  tabs.push_back(target_tab("L", TabPageKind::TrackLyrics));
  tabs.push_back(queue_tab({QueueOther{}, item("a"), item("b")}));
  tabs.push_back(queue_tab({item("c")}));
  auto mapped = map_music_radio(std::move(tabs), "RDAMVMx", LanguageCode::En);
  ASSERT_TRUE(mapped);
  ASSERT_EQ(mapped->value.items.size(), 2u);
  EXPECT_EQ(mapped->value.items[1].id, "b");
  EXPECT_EQ(mapped->value.count, 2u);
  EXPECT_EQ(mapped->value.continuationToken, std::nullopt);

  // A queue without any track is still a radio answer, with count 0. Not found is kept for answers
  // without a queue.
  auto all_other = map_music_radio({queue_tab({QueueOther{}})}, "RDAMVMx", LanguageCode::En);
  ASSERT_TRUE(all_other);
  EXPECT_EQ(all_other->value.count, 0u);
}

// Both mappers put the requested id into the error, whether the answer has other tabs or none at
// all.
TEST(WatchNextMappingTest, WithoutQueueTheAnswerIsNotFound) {
  auto radio = map_music_radio({target_tab("L", TabPageKind::TrackLyrics)}, "RDAMVMx", LanguageCode::En);
  ASSERT_FALSE(radio);
  EXPECT_EQ(radio.error().display(), "content `RDAMVMx` was not found (no content)");
  auto details = map_music_details({}, "vid", LanguageCode::En);
  ASSERT_FALSE(details);
  EXPECT_EQ(details.error().display(), "content `vid` was not found (no content)");
}

// Unlike the radio, details use the last queue: `second` replaces `first`, and the `QueueOther`
// before it is skipped. Among the targets, `L2` replaces `L1`, so the order of the tabs matters.
TEST(WatchNextMappingTest, DetailsTakeTheLastQueueAndTheLaterTargets) {
  std::vector<WatchNextTab> tabs;
  tabs.push_back(queue_tab({item("first")}));
  tabs.push_back(target_tab("L1", TabPageKind::TrackLyrics));
  WatchNextTab with_both = queue_tab({QueueOther{}, item("second")});
  with_both.target = TabTarget{"IGNORED", TabPageKind::TrackLyrics};
  tabs.push_back(std::move(with_both));
  tabs.push_back(target_tab("L2", TabPageKind::TrackLyrics));
  auto mapped = map_music_details(std::move(tabs), "vid", LanguageCode::En);
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->value.track.id, "second");
  EXPECT_EQ(mapped->value.lyricsId, "L2");
  EXPECT_EQ(mapped->value.relatedId, std::nullopt);

  // The queue exists but has no video, so this is invalid data and not the not-found error that a
  // missing queue gives.
  auto no_item = map_music_details({queue_tab({QueueOther{}}, {}, {"w"})}, "vid", LanguageCode::En);
  ASSERT_FALSE(no_item);
  EXPECT_EQ(no_item.error().display(), "invalid data from YT: no video item");
}

TEST(LyricsFixtureTest, AnswersTheFirstLyricsShelf) {
  auto contents = read_music_lyrics(fixture("lyrics.json"));
  ASSERT_TRUE(contents) << contents.error();
  auto mapped = map_music_lyrics(std::move(*contents), "MPLYt_lucky");
  ASSERT_TRUE(mapped);
  EXPECT_EQ(mapped->value.body,
            "Like the legend of the phoenix\nAll ends with beginnings\nWhat keeps the planet spinning");
  EXPECT_EQ(mapped->value.footer, "Source: LyricFind");
  EXPECT_TRUE(mapped->warnings.empty());
}

// A message answer reads without an error and becomes one in the mapper, which puts the message's
// own text where `no content` stands for an empty queue answer.
TEST(LyricsFixtureTest, MessageAnswerIsNotFoundWithItsText) {
  auto contents = read_music_lyrics(fixture("lyrics_message.json"));
  ASSERT_TRUE(contents) << contents.error();
  auto mapped = map_music_lyrics(std::move(*contents), "MPLYt_x");
  ASSERT_FALSE(mapped);
  EXPECT_EQ(mapped.error().display(), "content `MPLYt_x` was not found (Lyrics not available)");
}

TEST(LyricsFixtureTest, NoLyricsShelfIsNoContent) {
  // The list has one element, which is empty because it wasn't a lyrics shelf. The result is
  // invalid data, unlike the not-found error of a message.
  auto mapped = map_music_lyrics(std::vector<LyricsSection>{std::nullopt}, "MPLYt_x");
  ASSERT_FALSE(mapped);
  EXPECT_EQ(mapped.error().display(), "invalid data from YT: no content");
}

}  // namespace
}  // namespace tubelink
