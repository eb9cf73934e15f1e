// The root readers of the search, watch-next and lyrics answers.
#include <gtest/gtest.h>

#include "describe.h"
#include "tubelink/models/lyrics_answer.h"
#include "tubelink/models/search_answer.h"
#include "tubelink/models/watch_next_answer.h"

namespace tubelink {
namespace {

// Turns one section into a short text that a table can compare. Optional parts are added just when
// they are set, so an expected text without `pl` or `bottom` also states that the field is empty:
// `shelf(0 items, 0 warnings)` is a shelf with no playlist id, no continuation and no bottom link.
std::string describe_section(const ItemSection& s) {
  if (auto* shelf = std::get_if<MusicShelf>(&s)) {
    std::string out = "shelf(" + std::to_string(shelf->contents.items.size()) + " items, " +
                      std::to_string(shelf->contents.warnings.size()) + " warnings";
    if (shelf->playlistId) out += ", pl " + *shelf->playlistId;
    for (const auto& c : shelf->continuations) out += ", cont " + c;
    if (shelf->bottomEndpoint) out += ", bottom " + shelf->bottomEndpoint->browseId;
    return out + ")";
  }
  if (auto* card = std::get_if<MusicCardShelf>(&s))
    return "card(" + card->title + ", " + std::to_string(card->contents.items.size()) + " items)";
  if (auto* section = std::get_if<ItemSectionRenderer>(&s)) {
    std::string out = "corrected(";
    // The `;` after each query keeps an empty list, `corrected()`, apart from a list with one
    // empty query, `corrected(;)`.
    for (const auto& q : section->correctedQueries) out += q + ";";
    return out + ")";
  }
  // Reached by a section that is none of the three types above. In the table, a renderer unknown
  // to the reader, such as `someNewRenderer`, ends here instead of being dropped.
  return "other";
}

// Brackets mark the tabs, so that a tab without sections, `[]`, differs from an answer without
// tabs, which gives an empty text.
std::string describe_tabs(const std::vector<SearchTab>& tabs) {
  std::string out;
  for (const auto& tab : tabs) {
    out += "[";
    // `out` can't be empty here, since the bracket was just added. A section text ends in `)` or
    // `r`, so a trailing `[` means that this is the tab's first section, which needs no space
    // before it.
    for (const auto& s : tab) out += (out.back() == '[' ? "" : " ") + describe_section(s);
    out += "]";
  }
  return out;
}

// A search answer whose first tab holds the given section list object.
std::string search_with_list(const std::string& list) {
  // The opening part stops inside `content`, and the part after `list` must mirror it: it closes
  // three objects, then the tabs array, then three more objects up to the root. `list` is pasted
  // as it stands, so a case can also pass an object with the wrong keys.
  return R"({"responseContext": {}, "contents": {"tabbedSearchResultsRenderer": {"tabs": [{"tabRenderer": {"content": {"sectionListRenderer": )" +
         list + "}}}]}}}";
}

// The strings are owned because many inputs are joined from helper results; a pointer into such a
// temporary would dangle once the table is built.
struct Case {
  std::string json;
  std::string expected;
};

// The leading `::` is needed: within `tubelink`, a plain `testing` finds `tubelink::testing` from
// describe.h, not GoogleTest.
class SearchAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(SearchAnswerTest, ReadsTabsAndSections) {
  auto r = read_music_search_answer(GetParam().json);
  // `outcome` folds success and failure into one text, so a single table covers both and error
  // messages are compared word for word. The input is printed on a mismatch, as the case has no
  // name of its own.
  EXPECT_EQ(testing::outcome(r, describe_tabs), GetParam().expected) << GetParam().json;
}

// About the smallest row that reads as an item: `flexColumns` has to be present but may be empty.
const std::string kRow = R"({"musicResponsiveListItemRenderer": {"flexColumns": []}})";

// Shows what is dropped and what is reported. A known section that doesn't read, such as a shelf
// without `contents` or with `playlistId` 5, vanishes without a trace, while a bad element inside
// a shelf is counted: `[kRow, 5]` gives 1 item and 1 warning. A null `playlistId` counts as
// absent, but null `continuations` drops the shelf. Where a list has both `items` and `contents`,
// the expected text comes from `contents`, the later key. Of four continuations two remain: the
// reload one and the one whose token is a number are skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, SearchAnswerTest,
    ::testing::Values(
        Case{search_with_list(R"({"contents": [{"musicShelfRenderer": {"contents": [)" + kRow + "]}}]}"),
             "ok: [shelf(1 items, 0 warnings)]"},
        Case{search_with_list(R"({"items": [{"musicShelfRenderer": {"contents": []}}]})"),
             "ok: [shelf(0 items, 0 warnings)]"},
        Case{search_with_list(R"({"items": [{"musicShelfRenderer": {"contents": []}}], "contents": [{"x": 1}]})"),
             "ok: [other]"},
        Case{search_with_list(
                 R"({"contents": [{"musicShelfRenderer": {}}, {"musicShelfRenderer": {"contents": [], "x": 1},
                 "itemSectionRenderer": {"contents": []}}, "musicShelfRenderer", {}, {"musicShelfRenderer": {"contents": [)" +
                 kRow + ", 5]}}]}"),
             "ok: [shelf(1 items, 1 warnings)]"},
        Case{search_with_list(R"({"contents": [{"musicShelfRenderer": {"playlistId": 5, "contents": []}},
                 {"musicShelfRenderer": {"playlistId": null, "contents": [], "bottomEndpoint": {}}},
                 {"musicShelfRenderer": {"playlistId": "P", "contents": [], "bottomEndpoint": {"browseEndpoint": {"browseId": "B"}}}}]})"),
             "ok: [shelf(0 items, 0 warnings) shelf(0 items, 0 warnings, pl P, bottom B)]"},
        Case{search_with_list(R"({"contents": [{"musicShelfRenderer": {"contents": [], "continuations": [
                 {"nextContinuationData": {"continuation": "C1"}}, {"nextRadioContinuationData": {"continuation": "C2"}},
                 {"reloadContinuationData": {"continuation": "C3"}}, {"nextContinuationData": {"continuation": 4}}]}}]})"),
             "ok: [shelf(0 items, 0 warnings, cont C1, cont C2)]"},
        Case{search_with_list(R"({"contents": [{"musicShelfRenderer": {"contents": [], "continuations": null}}]})"),
             "ok: []"},
        Case{search_with_list(R"({"contents": [{"musicCardShelfRenderer": {"title": {"runs": [{"text": "Top"}]},
                 "onTap": {"watchEndpoint": {"videoId": "v"}}}}, {"musicCardShelfRenderer": {"title": "x"}}]})"),
             "ok: [card(Top, 0 items)]"},
        Case{search_with_list(R"({"contents": [{"itemSectionRenderer": {"contents": [{"didYouMeanRenderer": {}},
                 {"showingResultsForRenderer": {"correctedQuery": {"runs": [{"text": "bea"}, {"text": "tles"}]}}}]}},
                 {"itemSectionRenderer": {"contents": [{"messageRenderer": {}}]}}, {"itemSectionRenderer": {}}]})"),
             "ok: [corrected(beatles;) corrected()]"},
        Case{search_with_list(R"({"contents": [{"someNewRenderer": {"anything": [1]}}]})"), "ok: [other]"},
        Case{search_with_list(R"({"tabs": []})"), "ok: []"}, Case{search_with_list(R"({})"), "ok: "},
        Case{
            R"({"contents": {"tabbedSearchResultsRenderer": {"tabs": [{"x": 1}, {"tabRenderer": {"content": {"sectionListRenderer": {"contents": []}}}}]}}})",
            "ok: []"},
        Case{R"([{"tabbedSearchResultsRenderer": {"tabs": []}}])", "ok: "},
        Case{R"(  {"contents": {"tabbedSearchResultsRenderer": {"tabs": []}}}  )", "ok: "},
        Case{R"({"contents": {}})", "error: missing field `tabbedSearchResultsRenderer`"},
        Case{
            R"({"contents": {"tabbedSearchResultsRenderer": {"tabs": []}, "tabbedSearchResultsRenderer": {"tabs": []}}})",
            "error: duplicate field `tabbedSearchResultsRenderer`"},
        Case{R"({"contents": {"tabbedSearchResultsRenderer": {"tabs": {}}}})",
             "error: invalid type: map, expected a sequence"},
        Case{R"({"contents": {"tabbedSearchResultsRenderer": {}}})", "error: missing field `contents`"},
        Case{R"({"responseContext": {}})", "error: missing field `contents`"},
        Case{R"("x")", "error: invalid type: string \"x\", expected struct MusicSearch"}));

// A plain `TEST` can share the name with the fixture class because the table's tests run in a
// suite named with the prefix, `Table/SearchAnswerTest`. Without that prefix both kinds would land
// in one suite, and GoogleTest rejects a suite that mixes fixture classes.
TEST(SearchAnswerTest, TextThatIsNotOneJsonValueFails) {
  // A complete value followed by more text has to fail, whereas the table accepts the same value
  // with just spaces around it. The second input breaks off before the value of `contents`.
  EXPECT_FALSE(read_music_search_answer(R"({"contents": {"tabbedSearchResultsRenderer": {"tabs": []}}} x)"));
  EXPECT_FALSE(read_music_search_answer(R"({"contents": )"));
}

// Writes a tab as its queue, if there is one, followed by its target, if there is one. A tab with
// neither stays visible as `[]`, which keeps it apart from a tab that the reader dropped.
std::string describe_watch_next(const std::vector<WatchNextTab>& tabs) {
  std::string out;
  for (const auto& tab : tabs) {
    out += "[";
    if (tab.queue) {
      out += "queue";
      for (const auto& e : tab.queue->contents.items) {
        // The fields are id, title, byline, length, thumbnail count and menu count, with slashes
        // between them. A `-` is an absent value and 0 is an empty list, so `v1/Song//-/0/-` has
        // an empty byline, no length, no thumbnails and no menu.
        if (auto* item = std::get_if<QueueMusicItem>(&e)) {
          out += " " + item->videoId + "/" + item->title + "/" + testing::describe(item->longBylineText) + "/" +
                 item->lengthText.value_or("-") + "/" + std::to_string(item->thumbnail.size()) + "/" +
                 (item->menu ? std::to_string(item->menu->size()) : "-");
        } else {
          // Keeps the place of an entry that isn't a music item, so the text also checks the order
          // of the queue.
          out += " other";
        }
      }
      // Written even when it is `w0`, so that an unexpected warning changes the text of every
      // queue.
      out += " w" + std::to_string(tab.queue->contents.warnings.size());
      for (const auto& c : tab.queue->continuations) out += " c:" + c;
    }
    // The space is needed just after a queue: `[queue w1 lyrics L]` against `[lyrics MPLYt]`. A
    // kind other than `TrackLyrics` is written as `related`, so a new kind would need its own word
    // here.
    if (tab.target)
      out += std::string(tab.queue ? " " : "") +
             (tab.target->pageKind == TabPageKind::TrackLyrics ? "lyrics " : "related ") + tab.target->browseId;
    out += "]";
  }
  return out;
}

// Takes the whole array as text, brackets included, so results of `queue_tab` and `target_tab` can
// be joined with commas by the caller.
std::string watch_next_with_tabs(const std::string& tabs) {
  return R"({"contents": {"singleColumnMusicWatchNextResultsRenderer": {"tabbedRenderer": {"watchNextTabbedResultsRenderer": {"tabs": )" +
         tabs + "}}}}}";
}

// `extra` is pasted directly behind the contents, inside `playlistPanelRenderer`, so it has to
// bring its own leading comma, as in `, "continuations": null`. The six braces at the end close
// the six objects opened before it.
std::string queue_tab(const std::string& contents, const std::string& extra = "") {
  return R"({"tabRenderer": {"content": {"musicQueueRenderer": {"content": {"playlistPanelRenderer": {"contents": )" +
         contents + extra + "}}}}}}";
}

// Both values are pasted without escaping, so they must not hold quotes or backslashes. The page
// type decides whether the tab is read as a target; in the table, an album page type makes the tab
// disappear.
std::string target_tab(const std::string& id, const std::string& page_type) {
  return R"({"tabRenderer": {"endpoint": {"browseEndpoint": {"browseId": ")" + id +
         R"(", "browseEndpointContextSupportedConfigs": {"browseEndpointContextMusicConfig": {"pageType": ")" +
         page_type + R"("}}}}}})";
}

// Holds just an id and a title. The title can't be left out: the entry `v2` in the table has none
// and becomes a warning.
const std::string kQueueItem =
    R"({"playlistPanelVideoRenderer": {"videoId": "v1", "title": {"runs": [{"text": "Song"}]}}})";

class WatchNextAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(WatchNextAnswerTest, ReadsTabsQueuesAndTargets) {
  auto r = read_music_details(GetParam().json);
  EXPECT_EQ(testing::outcome(r, describe_watch_next), GetParam().expected) << GetParam().json;
}

// In the long queue, six entries give three kept ones and `w3`. `v1` and `v5` read as items and
// the automix entry as `other`; `v2` lacks a title, `v3` has a second key beside its renderer, and
// `v4` has a null thumbnail. A queue that can't be read leaves an empty tab, hence `[][][]`, but a
// tab that is 7 or `{}` is dropped. The array inputs work because records also read by position:
// each bracket of `[[[[[]]]]]` goes one record deeper, until the innermost one finds no element.
INSTANTIATE_TEST_SUITE_P(
    Table, WatchNextAnswerTest,
    ::testing::Values(
        Case{watch_next_with_tabs("[]"), "ok: "},
        Case{watch_next_with_tabs("[" + queue_tab("[" + kQueueItem + "]") + "]"), "ok: [queue v1/Song//-/0/- w0]"},
        Case{
            watch_next_with_tabs(
                "[" +
                queue_tab(
                    R"([{"playlistPanelVideoRenderer": {"videoId": "v1", "title": "A", "lengthText": {"simpleText": "3:05"},
                   "longBylineText": {"runs": [{"text": "X", "navigationEndpoint": {"browseEndpoint": {"browseId": "UC1",
                   "browseEndpointContextSupportedConfigs": {"browseEndpointContextMusicConfig": {"pageType": "MUSIC_PAGE_TYPE_ARTIST"}}}}}]},
                   "thumbnail": {"thumbnails": [{"url": "u", "width": 1, "height": 1}]},
                   "menu": {"menuRenderer": {"items": [{"menuNavigationItemRenderer": {"navigationEndpoint": {"browseEndpoint": {"browseId": "UC2"}}}}]}}}},
                   {"automixPreviewVideoRenderer": {"x": 1}},
                   {"playlistPanelVideoRenderer": {"videoId": "v2"}},
                   {"playlistPanelVideoRenderer": {"videoId": "v3", "title": "C"}, "extra": 1},
                   {"playlistPanelVideoRenderer": {"videoId": "v4", "title": "D", "thumbnail": null}},
                   {"playlistPanelVideoRenderer": {"videoId": "v5", "title": "E"}}])",
                    R"(, "continuations": [{"nextRadioContinuationData": {"continuation": "R1"}}, {"x": {}}])") +
                "]"),
            "ok: [queue v1/A/Browse(X->UC1 Artist)/3:05/1/1 other v5/E//-/0/- w3 c:R1]"},
        Case{watch_next_with_tabs("[" + target_tab("MPLYt", "MUSIC_PAGE_TYPE_TRACK_LYRICS") + ", " +
                                  target_tab("MPALb", "MUSIC_PAGE_TYPE_ALBUM") + ", " +
                                  target_tab("MPTRt", "MUSIC_PAGE_TYPE_TRACK_RELATED") + "]"),
             "ok: [lyrics MPLYt][related MPTRt]"},
        Case{
            watch_next_with_tabs(
                R"([{"tabRenderer": {"endpoint": null, "content": {"musicQueueRenderer": {"content": {"playlistPanelRenderer": {"contents": []}}}}}}])"),
            "ok: [queue w0]"},
        Case{watch_next_with_tabs(R"([{"tabRenderer": {"endpoint": {"browseEndpoint": {"browseId": "L"}}}}])"), "ok: "},
        Case{watch_next_with_tabs(R"([{"tabRenderer": {"content": {"musicQueueRenderer": {}}}},)" +
                                  queue_tab("[]", R"(, "continuations": null)") + "," + queue_tab("{}") + "]"),
             "ok: [][][]"},
        Case{watch_next_with_tabs(R"([{"tabRenderer": {"endpoint": {"browseEndpoint": {"browseId": "L",
                 "browseEndpointContextSupportedConfigs": {"browseEndpointContextMusicConfig": {"pageType": "MUSIC_PAGE_TYPE_TRACK_LYRICS"}}}},
                 "content": {"musicQueueRenderer": {"content": {"playlistPanelRenderer": {"contents": [5]}}}}}}, 7, {}])"),
             "ok: [queue w1 lyrics L]"},
        Case{R"({"contents": {}})", "error: missing field `singleColumnMusicWatchNextResultsRenderer`"},
        Case{
            R"({"contents": {"singleColumnMusicWatchNextResultsRenderer": {"tabbedRenderer": {"watchNextTabbedResultsRenderer": {"items": []}}}}})",
            "error: missing field `tabs`"},
        Case{
            R"({"contents": {"singleColumnMusicWatchNextResultsRenderer": {"tabbedRenderer": {"watchNextTabbedResultsRenderer": {"tabs": {}}}}}})",
            "error: invalid type: map, expected a sequence"},
        Case{R"({"contents": {"singleColumnMusicWatchNextResultsRenderer": null}})",
             "error: invalid type: null, expected struct WatchNextResultsRenderer"},
        Case{R"([[[[[{}]]]]])", "error: invalid type: map, expected a sequence"},
        Case{R"([[[[[]]]]])", "error: invalid length 0, expected struct TabbedRendererInner with 1 element"},
        Case{R"({"contents": 1, "contents": 2})", "error: duplicate field `contents`"}));

// The dropped entry is quoted in a fixed form: its keys were given as `videoId`, `b`, `a` and come
// back sorted, without spaces. The warning text therefore doesn't depend on how the answer was
// laid out.
TEST(WatchNextAnswerTest, DroppedQueueElementLeavesItsCanonicalJson) {
  auto r = read_music_details(watch_next_with_tabs(
      "[" + queue_tab(R"([{"playlistPanelVideoRenderer": {"videoId": "v2", "b": 1, "a": [true]}}])") + "]"));
  // An `ASSERT` is needed, since the next line reads through `r`, which holds no value after a
  // failure.
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->at(0).queue->contents.warnings,
            std::vector<std::string>{
                R"(error deserializing item: {"playlistPanelVideoRenderer":{"a":[true],"b":1,"videoId":"v2"}})"});
}

// A lyrics answer is either a message or a list of sections. The message is tested first, so the
// `std::get` below can rely on the list; with a third alternative it would throw.
std::string describe_lyrics(const LyricsContents& c) {
  if (auto* m = std::get_if<LyricsMessage>(&c)) return "message " + m->text;
  std::string out = "sections";
  // A section is optional, and an empty one is written as `none`. This shows that the element was
  // kept in the list, unlike one that failed to read.
  for (const auto& s : std::get<std::vector<LyricsSection>>(c))
    out += s ? " [" + s->description + "|" + s->footer + "]" : " none";
  return out;
}

class LyricsAnswerTest : public ::testing::TestWithParam<Case> {};

TEST_P(LyricsAnswerTest, ReadsSectionsOrMessage) {
  auto r = read_music_lyrics(GetParam().json);
  EXPECT_EQ(testing::outcome(r, describe_lyrics), GetParam().expected) << GetParam().json;
}

// The second case keeps three of its eight elements: two empty sections and `[d2|f2]`. A shelf
// without a footer, with a repeated description or with a number as footer is dropped without a
// warning. In the third case `items` is read although `contents` is there too; it is the later
// key, just as `contents` is in the search table. Its shelf `["a", "b"]` is read by position, the
// description first and the footer second. The object under `contents` must have exactly one key,
// so a list and a message side by side are an error.
INSTANTIATE_TEST_SUITE_P(
    Table, LyricsAnswerTest,
    ::testing::Values(
        Case{R"({"contents": {"sectionListRenderer": {"contents": [{"musicDescriptionShelfRenderer": {
                 "description": {"runs": [{"text": "line 1\nline 2"}, {"text": "\nline 3"}]}, "footer": {"simpleText": "Source: X"}}}]}}})",
             "ok: sections [line 1\nline 2\nline 3|Source: X]"},
        Case{R"({"contents": {"sectionListRenderer": {"contents": [{"musicShelfRenderer": {}}, 5,
                 {"musicDescriptionShelfRenderer": null}, {"musicDescriptionShelfRenderer": {"description": "d"}},
                 {"musicDescriptionShelfRenderer": {"description": "d", "footer": "f", "description": "e"}},
                 {"musicDescriptionShelfRenderer": {"description": "d", "footer": 3}},
                 ["D", "F"], {"musicDescriptionShelfRenderer": {"description": "d2", "footer": "f2"}}]}}})",
             "ok: sections none none [d2|f2]"},
        Case{
            R"({"contents": {"sectionListRenderer": {"contents": [], "items": [{"musicDescriptionShelfRenderer": ["a", "b"]}]}}})",
            "ok: sections [a|b]"},
        Case{R"({"contents": {"sectionListRenderer": {"items": [[], [null]]}}})", "ok: sections none"},
        Case{R"({"contents": {"messageRenderer": {"text": {"runs": [{"text": "Lyrics not available"}]}}}})",
             "ok: message Lyrics not available"},
        Case{R"({"contents": {"sectionListRenderer": {"contents": []}, "messageRenderer": {"text": "x"}}})",
             "error: invalid value: map, expected map with a single key"},
        Case{R"({"contents": {"otherRenderer": {}}})",
             "error: unknown variant `otherRenderer`, expected `sectionListRenderer` or `messageRenderer`"},
        Case{R"({"contents": "sectionListRenderer"})",
             "error: invalid type: string \"sectionListRenderer\", expected map with a single key"},
        Case{R"({"contents": {"sectionListRenderer": {}}})", "error: missing field `contents`"},
        Case{R"({"contents": {"messageRenderer": {}}})", "error: missing field `text`"},
        Case{R"({"contents": {"messageRenderer": {"text": 5}}})",
             "error: data did not match any variant of untagged enum Text"},
        Case{R"([])", "error: invalid length 0, expected struct MusicLyrics with 1 element"},
        Case{R"({})", "error: missing field `contents`"}));

}  // namespace
}  // namespace tubelink
