#include "tubelink/music_details.h"

#include "tubelink/models/queue_mapping.h"

namespace tubelink {

namespace {

TubeLinkError no_content(std::string_view id) {
  return TubeLinkError::from(ExtractionFailure::not_found(std::string(id), "no content"));
}

}  // namespace

std::string radio_playlist_id(std::string_view video_id) { return "RDAMVM" + std::string(video_id); }

tl::expected<Mapped<RadioResult>, TubeLinkError> map_music_radio(std::vector<WatchNextTab> tabs, std::string_view id,
                                                                 LanguageCode language) {
  for (WatchNextTab& tab : tabs) {
    if (!tab.queue) continue;
    PlaylistPanel& panel = *tab.queue;
    Mapped<RadioResult> out;
    out.warnings = std::move(panel.contents.warnings);
    out.value.items = map_queue_items(std::move(panel.contents.items), language, out.warnings);
    if (!panel.continuations.empty())
      out.value.continuationToken = std::move(panel.continuations.front());
    else
      out.value.count = out.value.items.size();
    return out;
  }
  return tl::unexpected(no_content(id));
}

tl::expected<Mapped<DetailsResult>, TubeLinkError> map_music_details(std::vector<WatchNextTab> tabs,
                                                                     std::string_view id, LanguageCode language) {
  std::optional<PlaylistPanel> queue;
  std::optional<std::string> lyrics_id;
  std::optional<std::string> related_id;
  for (WatchNextTab& tab : tabs) {
    if (tab.queue) {
      queue = std::move(tab.queue);
    } else if (tab.target) {
      auto& slot = tab.target->pageKind == TabPageKind::TrackLyrics ? lyrics_id : related_id;
      slot = std::move(tab.target->browseId);
    }
  }
  if (!queue) return tl::unexpected(no_content(id));
  for (QueueEntry& entry : queue->contents.items) {
    auto* item = std::get_if<QueueMusicItem>(&entry);
    if (!item) continue;
    auto mapped = map_queue_item(std::move(*item), language);
    Mapped<DetailsResult> out{{std::move(mapped.track), std::move(lyrics_id), std::move(related_id)},
                              std::move(queue->contents.warnings)};
    for (auto& w : mapped.warnings) out.warnings.push_back(std::move(w));
    return out;
  }
  return tl::unexpected(TubeLinkError::from(ExtractionFailure::invalid_data("no video item")));
}

tl::expected<Mapped<LyricsResult>, TubeLinkError> map_music_lyrics(LyricsContents contents, std::string_view id) {
  if (auto* message = std::get_if<LyricsMessage>(&contents))
    return tl::unexpected(TubeLinkError::from(ExtractionFailure::not_found(std::string(id), std::move(message->text))));
  for (LyricsSection& section : std::get<std::vector<LyricsSection>>(contents))
    if (section) return Mapped<LyricsResult>{{std::move(section->description), std::move(section->footer)}, {}};
  return tl::unexpected(TubeLinkError::from(ExtractionFailure::invalid_data("no content")));
}

}  // namespace tubelink
