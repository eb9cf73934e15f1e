/*
 * Builds the YouTube Music requests for a radio queue, a track's details and its lyrics, and turns
 * the answers into result types. Each request fills an Operation whose write_body adds its own
 * JSON members, then gives it to execute_request with a mapper that reads the parsed answer and
 * passes it to a map_music_ function. Those functions take their input by value and move strings
 * and lists out of it, so an answer can be mapped once. They report failures as ExtractionFailure,
 * while the request functions return TubeLinkError.
 */
#include "tubelink/music_details.h"

#include "common/json_write.h"
#include "tubelink/models/queue_mapping.h"
#include "tubelink/request.h"

namespace tubelink {

namespace {

ExtractionFailure no_content(std::string_view id) {
  return ExtractionFailure::not_found(std::string(id), "no content");
}

namespace json = morvanta::json;

// The members the radio and details requests end with.
void write_watch_next_options(std::string& body) {
  json::write_key(body, "enable_persistent_playlist_panel");
  json::write_bool(body, true);
  json::write_key(body, "is_audio_only");
  json::write_bool(body, true);
  json::write_key(body, "tuner_setting_value");
  json::write_string(body, "AUTOMIX_SETTING_NORMAL");
}

// Fills the fields the three requests share and fixes the client to DesktopMusic. The id is
// copied, so it can be used in errors and reports without the caller's text.
Operation operation(std::string_view name, std::string_view id, std::string_view endpoint,
                    std::function<void(std::string&)> write_body) {
  Operation op;
  op.name = name;
  op.id = std::string(id);
  op.endpoint = endpoint;
  op.kind = ClientKind::DesktopMusic;
  op.write_body = std::move(write_body);
  return op;
}

// Reads the answer with `read` and maps it with `map`; a reader error is invalid data.
template <class T, class Reader, class Map>
AnswerMapper<T> answer_mapper(Reader read, Map map) {
  // Both callables are captured by copy, so the mapper stays usable after this function returns.
  // The answer is moved into `map`, which therefore owns it.
  return [read, map](const json::Value& root, const MapContext& ctx) -> tl::expected<Mapped<T>, ExtractionFailure> {
    auto answer = read(root);
    if (!answer) return tl::unexpected(ExtractionFailure::invalid_data(std::move(answer.error())));
    return map(std::move(*answer), ctx);
  };
}

}  // namespace

std::string radio_playlist_id(std::string_view video_id) { return "RDAMVM" + std::string(video_id); }

tl::expected<RadioResult, TubeLinkError> music_radio(const TubeLinkQuery& query, std::string_view radio_id) {
  // The lambda holds only a view of radio_id, so the text behind it must stay alive until
  // execute_request returns.
  auto op = operation("music_radio", radio_id, "next", [radio_id](std::string& body) {
    json::write_key(body, "playlist_id");
    json::write_string(body, radio_id);
    json::write_key(body, "params");
    json::write_string(body, "wAEB8gECeAE%3D");
    write_watch_next_options(body);
  });
  return execute_request<RadioResult>(
      query, op, answer_mapper<RadioResult>(read_music_details_root, [](auto tabs, const MapContext& ctx) {
        return map_music_radio(std::move(tabs), ctx.operation_id, ctx.language);
      }));
}

tl::expected<RadioResult, TubeLinkError> music_radio_track(const TubeLinkQuery& query, std::string_view video_id) {
  // The temporary id lives until the whole return expression is evaluated, which keeps the view
  // captured by music_radio valid during the request. A video id "abc" is sent as "RDAMVMabc".
  return music_radio(query, radio_playlist_id(video_id));
}

tl::expected<DetailsResult, TubeLinkError> music_details(const TubeLinkQuery& query, std::string_view video_id) {
  auto op = operation("music_details", video_id, "next", [video_id](std::string& body) {
    json::write_key(body, "video_id");
    json::write_string(body, video_id);
    write_watch_next_options(body);
  });
  return execute_request<DetailsResult>(
      query, op, answer_mapper<DetailsResult>(read_music_details_root, [](auto tabs, const MapContext& ctx) {
        return map_music_details(std::move(tabs), ctx.operation_id, ctx.language);
      }));
}

// Expects a browse id such as the one map_music_details takes from a lyrics tab, not a video id.
tl::expected<LyricsResult, TubeLinkError> music_lyrics(const TubeLinkQuery& query, std::string_view lyrics_id) {
  auto op = operation("music_lyrics", lyrics_id, "browse", [lyrics_id](std::string& body) {
    json::write_key(body, "browseId");
    json::write_string(body, lyrics_id);
  });
  return execute_request<LyricsResult>(
      query, op, answer_mapper<LyricsResult>(read_music_lyrics_root, [](auto contents, const MapContext& ctx) {
        return map_music_lyrics(std::move(contents), ctx.operation_id);
      }));
}

tl::expected<Mapped<RadioResult>, ExtractionFailure> map_music_radio(std::vector<WatchNextTab> tabs,
                                                                     std::string_view id, LanguageCode language) {
  // The first tab with a queue decides the result, and later tabs are not looked at. An empty
  // queue still succeeds with no items; not_found is returned when no tab has a queue.
  for (WatchNextTab& tab : tabs) {
    if (!tab.queue) continue;
    PlaylistPanel& panel = *tab.queue;
    Mapped<RadioResult> out;
    out.warnings = std::move(panel.contents.warnings);
    out.value.items = map_queue_items(std::move(panel.contents.items), language, out.warnings);
    // The count is set only when no continuation exists, because only then are the mapped items
    // the whole list. With 25 items and no continuation it is 25; with a continuation the token is
    // set and the count is left alone.
    if (!panel.continuations.empty())
      out.value.continuationToken = std::move(panel.continuations.front());
    else
      out.value.count = out.value.items.size();
    return out;
  }
  return tl::unexpected(no_content(id));
}

tl::expected<Mapped<DetailsResult>, ExtractionFailure> map_music_details(std::vector<WatchNextTab> tabs,
                                                                         std::string_view id, LanguageCode language) {
  std::optional<PlaylistPanel> queue;
  std::optional<std::string> lyrics_id;
  std::optional<std::string> related_id;
  // All tabs are read before anything is mapped, since the queue and the two page ids sit in
  // different tabs. If a kind occurs twice, the later tab replaces the earlier one.
  for (WatchNextTab& tab : tabs) {
    if (tab.queue) {
      queue = std::move(tab.queue);
    } else if (tab.target) {
      // Every page kind other than TrackLyrics lands in the related slot, so a new kind needs its
      // own case here.
      auto& slot = tab.target->pageKind == TabPageKind::TrackLyrics ? lyrics_id : related_id;
      slot = std::move(tab.target->browseId);
    }
  }
  if (!queue) return tl::unexpected(no_content(id));
  // Only the first music item in the queue becomes the track; entries of other types before it are
  // skipped. A queue without one is invalid data, unlike a missing queue, which is not_found.
  for (QueueEntry& entry : queue->contents.items) {
    auto* item = std::get_if<QueueMusicItem>(&entry);
    if (!item) continue;
    auto mapped = map_queue_item(std::move(*item), language);
    Mapped<DetailsResult> out{{std::move(mapped.track), std::move(lyrics_id), std::move(related_id)},
                              std::move(queue->contents.warnings)};
    for (auto& w : mapped.warnings) out.warnings.push_back(std::move(w));
    return out;
  }
  return tl::unexpected(ExtractionFailure::invalid_data("no video item"));
}

tl::expected<Mapped<LyricsResult>, ExtractionFailure> map_music_lyrics(LyricsContents contents, std::string_view id) {
  // A message in place of lyrics becomes a not_found error that carries the message text. This
  // test must come first, because std::get below throws if the variant does not hold the section
  // list.
  if (auto* message = std::get_if<LyricsMessage>(&contents))
    return tl::unexpected(ExtractionFailure::not_found(std::string(id), std::move(message->text)));
  // Sections without a value are skipped and the first one with a value is the result, so later
  // sections are ignored.
  for (LyricsSection& section : std::get<std::vector<LyricsSection>>(contents))
    if (section) return Mapped<LyricsResult>{{std::move(section->description), std::move(section->footer)}, {}};
  return tl::unexpected(ExtractionFailure::invalid_data("no content"));
}

}  // namespace tubelink
