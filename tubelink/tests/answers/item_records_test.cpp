/*
 * Checks the readers of the small records inside an answer: thumbnails, shelf items, lists that
 * tolerate bad elements, and continuation endpoints. Each table case goes the same way: its JSON
 * is parsed, given to one reader, and the result is turned into a text by `outcome` and compared.
 * Since errors go through the same path, the tables also fix the exact wording of the messages.
 * The list tests stand apart because their reader returns warnings beside the items.
 */
#include <gtest/gtest.h>

#include "describe.h"
#include "tubelink/models/continuation.h"
#include "tubelink/models/music_response_item.h"
#include "tubelink/models/thumbnail.h"

namespace tubelink {
namespace {

using testing::describe;
using testing::outcome;
using testing::parse_or_die;

// Plain pointers are enough, since the inputs of these tables are literals that live as long as
// the program. The comparison is still by content, because the other side is a `std::string`.
struct Case {
  const char* json;
  const char* expected;
};

std::string describe_thumbnails(const std::vector<Thumbnail>& list) {
  std::string out;
  for (const auto& t : list)
    out += (out.empty() ? "" : " ") + t.url + ":" + std::to_string(t.width) + "x" + std::to_string(t.height);
  return out;
}

class ThumbnailRendererTest : public ::testing::TestWithParam<Case> {};

TEST_P(ThumbnailRendererTest, ReadsTheListThroughItsWrappers) {
  // Malformed JSON throws here, before the reader is called, so an expected `error:` text comes
  // from the reader itself.
  auto r = read_music_thumbnail_renderer(parse_or_die(GetParam().json));
  EXPECT_EQ(outcome(r, describe_thumbnails), GetParam().expected) << GetParam().json;
}

// A missing wrapper at any level gives an empty list, but a wrapper that is null is an error.
// `sources` is a second name for `thumbnails`, so giving both counts as a duplicate and is
// reported under the name `thumbnails`. Sizes are unsigned 32-bit numbers: 4294967295 is the
// largest one accepted, while 4294967296, -1 and the string `"1"` fail. One bad thumbnail fails
// the whole list; nothing is skipped.
INSTANTIATE_TEST_SUITE_P(
    Table, ThumbnailRendererTest,
    ::testing::Values(
        Case{R"({})", "ok: "}, Case{R"({"musicThumbnailRenderer": {}})", "ok: "},
        Case{R"({"musicThumbnailRenderer": {"thumbnail": {}}})", "ok: "},
        Case{R"({"musicThumbnailRenderer": {"thumbnail": {"thumbnails": [{"url": "a", "width": 60, "height": 60},
                 {"url": "b", "width": 4294967295, "height": 0}]}}})",
             "ok: a:60x60 b:4294967295x0"},
        Case{
            R"({"croppedSquareThumbnailRenderer": {"thumbnail": {"sources": [{"url": "a", "width": 1, "height": 2}]}}})",
            "ok: a:1x2"},
        Case{R"({"musicThumbnailRenderer": {"thumbnail": {"thumbnails": [], "sources": []}}})",
             "error: duplicate field `thumbnails`"},
        Case{R"({"musicThumbnailRenderer": {"thumbnail": {"thumbnails": [{"url": "a", "width": 1}]}}})",
             "error: missing field `height`"},
        Case{
            R"({"musicThumbnailRenderer": {"thumbnail": {"thumbnails": [{"url": "a", "width": 4294967296, "height": 1}]}}})",
            "error: invalid value: integer `4294967296`, expected u32"},
        Case{R"({"musicThumbnailRenderer": {"thumbnail": {"thumbnails": [{"url": "a", "width": -1, "height": 1}]}}})",
             "error: invalid value: integer `-1`, expected u32"},
        Case{R"({"musicThumbnailRenderer": {"thumbnail": {"thumbnails": [{"url": "a", "width": "1", "height": 1}]}}})",
             "error: invalid type: string \"1\", expected u32"},
        Case{R"({"musicThumbnailRenderer": null})", "error: invalid type: null, expected struct ThumbnailsWrap"}));

// A list row around the given members.
std::string row(const std::string& members) {
  // The comma is added here and just when there are members, so callers pass them without one; a
  // comma with nothing behind it wouldn't parse. The fixed column with the text `T` is why the row
  // texts start with `row flex[Plain(T)]`.
  return R"({"musicResponsiveListItemRenderer": {"flexColumns": [{"musicResponsiveListItemFlexColumnRenderer": {"text": {"runs": [{"text": "T"}]}}}])" +
         (members.empty() ? "" : ", " + members) + "}}";
}

// Tells the alternatives apart one by one and treats what is left as a list row. If the variant
// gains another type, it needs a branch before the `std::get`, which would otherwise throw.
std::string describe_item(const MusicResponseItem& item) {
  if (std::holds_alternative<MessageItem>(item)) return "message";
  // The token is looked up through `continuation_token`, as the endpoint may have either of two
  // forms; `-` means that it holds none.
  if (auto* c = std::get_if<ContinuationItem>(&item))
    return "continuation " + continuation_token(c->continuationEndpoint).value_or("-");
  if (auto* tile = std::get_if<CoverMusicItem>(&item))
    return "tile " + tile->title + " [" + describe(tile->subtitle) + "] " + describe(tile->navigationEndpoint);
  const auto& li = std::get<ListMusicItem>(item);
  std::string out = "row";
  for (const auto& c : li.flexColumns) out += " flex[" + describe(c) + "]";
  for (const auto& c : li.fixedColumns) out += " fixed[" + describe(c) + "]";
  // From here on a part is written just when it differs from the default. A plain row is therefore
  // `row flex[Plain(T)]`, and an unexpected value in any of these fields makes the text longer.
  if (!li.thumbnail.empty()) out += " thumbs=" + describe_thumbnails(li.thumbnail);
  if (li.playlistItemData) out += " video=" + *li.playlistItemData;
  if (li.navigationEndpoint) out += " nav=" + describe(*li.navigationEndpoint);
  // The unknown style `OTHER` isn't an error and adds nothing, so it reads like a style that
  // wasn't given.
  if (li.flexColumnDisplayStyle == FlexColumnDisplayStyle::TwoLineStack) out += " stack";
  if (li.itemHeight == ItemHeight::MediumCompact) out += " compact";
  if (li.musicItemRendererDisplayPolicy == DisplayPolicy::GreyOut) out += " grey";
  if (li.index) out += " index=" + *li.index;
  if (li.menu) out += " menu=" + std::to_string(li.menu->size());
  // Written as a number and left out when zero.
  if (li.badges) out += " badges=" + std::to_string(li.badges);
  return out;
}

// Uses owned strings, unlike `Case`, because `row` builds its inputs at run time.
class ShelfItemTest : public ::testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(ShelfItemTest, ReadsOneShelfElement) {
  auto r = read_music_response_item(parse_or_die(GetParam().first));
  EXPECT_EQ(outcome(r, describe_item), GetParam().second) << GetParam().first;
}

// Three menu entries of which one is a navigation entry. The two service entries aren't kept, so
// the expected text is `menu=1`.
const std::string kMenu =
    R"("menu": {"menuRenderer": {"items": [{"menuServiceItemRenderer": {}},
       {"menuNavigationItemRenderer": {"navigationEndpoint": {"browseEndpoint": {"browseId": "UC1"}}}},
       {"toggleMenuServiceItemRenderer": {}}]}})";

// Null counts as absent for `playlistItemData`, `navigationEndpoint` and `index`, but is an error
// for `itemHeight`. `flexColumns` fails as a duplicate because `row` already wrote one. A fixed
// column may use the flex column's key, and a missing one is reported under that name; its
// `simpleText` is read without error but gives no run, hence `fixed[]`. A menu without a list is
// reported as lacking `contents`, although `items` is accepted too. `messageRenderer` takes any
// value, even `[1, 2]`, but an element must be an object with exactly one key.
INSTANTIATE_TEST_SUITE_P(
    Table, ShelfItemTest,
    ::testing::Values(
        std::pair{row(""), "ok: row flex[Plain(T)]"},
        std::pair{
            row(R"("flexColumnDisplayStyle": "MUSIC_RESPONSIVE_LIST_ITEM_FLEX_COLUMN_DISPLAY_STYLE_TWO_LINE_STACK",
                   "itemHeight": "MUSIC_RESPONSIVE_LIST_ITEM_HEIGHT_MEDIUM_COMPACT",
                   "musicItemRendererDisplayPolicy": "MUSIC_ITEM_RENDERER_DISPLAY_POLICY_GREY_OUT")"),
            "ok: row flex[Plain(T)] stack compact grey"},
        std::pair{row(R"("flexColumnDisplayStyle": "OTHER", "musicItemRendererDisplayPolicy": "")"),
                  "ok: row flex[Plain(T)]"},
        std::pair{row(R"("musicItemRendererDisplayPolicy": 0)"), "error: invalid type: integer `0`, expected a string"},
        std::pair{row(R"("itemHeight": null)"), "error: invalid type: null, expected a string"},
        std::pair{row(R"("playlistItemData": null)"), "ok: row flex[Plain(T)]"},
        std::pair{row(R"("playlistItemData": {})"), "ok: row flex[Plain(T)]"},
        std::pair{row(R"("playlistItemData": {"videoId": "v1"})"), "ok: row flex[Plain(T)] video=v1"},
        std::pair{
            row(R"("fixedColumns": [{"musicResponsiveListItemFixedColumnRenderer": {"text": {"runs": [{"text": "3:45"}]}}}])"),
            "ok: row flex[Plain(T)] fixed[Plain(3:45)]"},
        std::pair{
            row(R"("fixedColumns": [{"musicResponsiveListItemFlexColumnRenderer": {"text": {"simpleText": "x"}}}])"),
            "ok: row flex[Plain(T)] fixed[]"},
        std::pair{row(R"("fixedColumns": [{"other": {}}])"),
                  "error: missing field `musicResponsiveListItemFlexColumnRenderer`"},
        std::pair{row(R"("fixedColumns": [{"musicResponsiveListItemFixedColumnRenderer": {}}])"),
                  "error: missing field `text`"},
        std::pair{row(R"("navigationEndpoint": null)"), "ok: row flex[Plain(T)]"},
        std::pair{row(R"("navigationEndpoint": {"watchEndpoint": {"videoId": "v"}})"),
                  "ok: row flex[Plain(T)] nav=Watch v pl=- t=0 MusicVideo"},
        std::pair{row(R"("navigationEndpoint": {})"),
                  "error: data did not match any variant of untagged enum NavigationEndpoint"},
        std::pair{row(R"("index": {"runs": [{"text": "1"}, {"text": "2"}]})"), "ok: row flex[Plain(T)] index=12"},
        std::pair{row(R"("index": null)"), "ok: row flex[Plain(T)]"},
        std::pair{row(kMenu), "ok: row flex[Plain(T)] menu=1"},
        std::pair{
            row(R"("menu": {"menuRenderer": {"contents": [], "items": [{"menuNavigationItemRenderer": {"navigationEndpoint": {"urlEndpoint": {"url": "u"}}}}]}})"),
            "ok: row flex[Plain(T)] menu=1"},
        std::pair{row(R"("menu": {"menuRenderer": {}})"), "error: missing field `contents`"},
        std::pair{row(R"("badges": [{"liveBadgeRenderer": {}}, {"otherBadgeRenderer": {}}, {"liveBadgeRenderer": 1}])"),
                  "ok: row flex[Plain(T)] badges=1"},
        std::pair{
            row(R"("thumbnail": {"musicThumbnailRenderer": {"thumbnail": {"thumbnails": [{"url": "u", "width": 1}]}}})"),
            "error: missing field `height`"},
        std::pair{row(R"("flexColumns": [])"), "error: duplicate field `flexColumns`"},
        std::pair{std::string(R"({"musicResponsiveListItemRenderer": {}})"), "error: missing field `flexColumns`"},
        std::pair{std::string(R"({"musicTwoRowItemRenderer": {"title": {"runs": [{"text": "Album"}]},
                   "subtitle": {"runs": [{"text": "Single"}]},
                   "navigationEndpoint": {"browseEndpoint": {"browseId": "MPRE1"}}}})"),
                  "ok: tile Album [Plain(Single)] Browse MPRE1 params= kind=- web=-"},
        std::pair{std::string(R"({"musicTwoRowItemRenderer": {"title": "x"}})"),
                  "error: missing field `navigationEndpoint`"},
        std::pair{std::string(R"({"messageRenderer": [1, 2]})"), "ok: message"},
        std::pair{std::string(R"("messageRenderer")"),
                  "error: invalid type: string \"messageRenderer\", expected map with a single key"},
        std::pair{
            std::string(
                R"({"continuationItemRenderer": {"continuationEndpoint": {"continuationCommand": {"token": "T"}}}})"),
            "ok: continuation T"},
        std::pair{std::string(R"({"continuationItemRenderer": {}})"), "error: missing field `continuationEndpoint`"},
        std::pair{std::string(R"({"musicShelfRenderer": {}})"),
                  "error: unknown variant `musicShelfRenderer`, expected one of `musicResponsiveListItemRenderer`, "
                  "`musicTwoRowItemRenderer`, `messageRenderer`, `continuationItemRenderer`"},
        std::pair{std::string(R"({"messageRenderer": {}, "x": 1})"),
                  "error: invalid value: map, expected map with a single key"},
        std::pair{std::string(R"({})"), "error: invalid value: map, expected map with a single key"}));

// A bad element doesn't fail the list. Of the four elements, the first and the last are kept in
// order; the second has no `flexColumns` and the third has an unknown name, so each leaves a
// warning.
TEST(GoodOrErrorListTest, KeepsGoodItemsAndTurnsBadOnesIntoCanonicalWarnings) {
  auto list = read_list_music_item(parse_or_die(
      "[" + row("") +
      R"(, {"musicResponsiveListItemRenderer": {"b": [1, 2.5, null], "a": {"y": true, "x": "s", "y": false}}}, )" +
      R"({"unknownRenderer": 1}, {"messageRenderer": {}}])"));
  ASSERT_TRUE(list) << list.error();
  ASSERT_EQ(list->items.size(), 2u);
  EXPECT_EQ(describe_item(list->items[0]), "row flex[Plain(T)]");
  EXPECT_EQ(describe_item(list->items[1]), "message");
  // The warnings follow the order of the input. Keys are sorted, and of a repeated key the last
  // value stays: `"y": true` followed by `"y": false` is written as `"y":false`. Numbers and null
  // keep their form.
  EXPECT_EQ(
      list->warnings,
      (std::vector<std::string>{
          R"(error deserializing item: {"musicResponsiveListItemRenderer":{"a":{"x":"s","y":false},"b":[1,2.5,null]}})",
          R"(error deserializing item: {"unknownRenderer":1})"}));
}

// The tolerance covers the elements, not the list itself: an object in place of the array is an
// error, and isn't turned into a warning.
TEST(GoodOrErrorListTest, EmptyArrayGivesNothingAndANonArrayFails) {
  auto empty = read_list_music_item(parse_or_die("[]"));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->items.empty());
  EXPECT_TRUE(empty->warnings.empty());
  EXPECT_EQ(read_list_music_item(parse_or_die("{}")).error(), "invalid type: map, expected a sequence");
}

class ContinuationEndpointTest : public ::testing::TestWithParam<Case> {};

TEST_P(ContinuationEndpointTest, ReadsEitherFormAndGivesTheToken) {
  auto r = read_continuation_endpoint(parse_or_die(GetParam().json));
  EXPECT_EQ(outcome(r,
                    [](const ContinuationEndpoint& e) {
                      // Writes the form that was chosen and, for an executor, the tokens it
                      // collected, before the one token that `continuation_token` picks. `executor
                      // U V -> U` thus shows that both were read and that the first one is used.
                      std::string out = std::holds_alternative<ContinuationCommand>(e) ? "command" : "executor";
                      if (auto* ex = std::get_if<CommandExecutorCommand>(&e))
                        for (const auto& t : ex->tokens) out += " " + t;
                      return out + " -> " + continuation_token(e).value_or("none");
                    }),
            GetParam().expected)
      << GetParam().json;
}

// One message serves all failing cases: when neither form fits, the reader reports the type as a
// whole, and the reason why a form was refused isn't given.
constexpr const char* kNoContinuation = "error: data did not match any variant of untagged enum ContinuationEndpoint";

// The command is tried first and wins if both forms fit. If it doesn't read, as with `{}`, the
// executor is used instead and gives `U`. Commands without a token, such as `{"x": 1}`, 3 or null,
// are skipped, and an empty list is still a valid executor that has no token. A missing list, or
// an object in its place, doesn't fit. The last case repeats `token`, which spoils the command,
// and there is no executor to fall back on.
INSTANTIATE_TEST_SUITE_P(
    Table, ContinuationEndpointTest,
    ::testing::Values(
        Case{R"({"continuationCommand": {"token": "T"}})", "ok: command -> T"},
        Case{R"({"continuationCommand": {"token": "T"}, "commandExecutorCommand": {"commands": []}})",
             "ok: command -> T"},
        Case{
            R"({"continuationCommand": {}, "commandExecutorCommand": {"commands": [{"continuationCommand": {"token": "U"}}]}})",
            "ok: executor U -> U"},
        Case{R"({"commandExecutorCommand": {"commands": [{"x": 1}, {"continuationCommand": {"token": "U"}}, 3, null,
                 {"continuationCommand": {"token": "V"}}]}})",
             "ok: executor U V -> U"},
        Case{R"({"commandExecutorCommand": {"commands": []}})", "ok: executor -> none"},
        Case{R"({"commandExecutorCommand": {"commands": {}}})", kNoContinuation},
        Case{R"({"commandExecutorCommand": {}})", kNoContinuation}, Case{R"({})", kNoContinuation},
        Case{R"({"continuationCommand": {"token": "T", "token": "U"}})", kNoContinuation}));

}  // namespace
}  // namespace tubelink
