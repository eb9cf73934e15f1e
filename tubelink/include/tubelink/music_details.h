#pragma once
// The watch-next operations (radio queue, track details) and the lyrics page.

#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "tubelink/details_result.h"
#include "tubelink/error.h"
#include "tubelink/language.h"
#include "tubelink/lyrics_result.h"
#include "tubelink/mapped.h"
#include "tubelink/models/lyrics_answer.h"
#include "tubelink/models/watch_next_answer.h"
#include "tubelink/radio_result.h"
#include "tubelink/tubelink_query.h"

namespace tubelink {

// The radio playlist id of a track: "RDAMVM" followed by the video id.
std::string radio_playlist_id(std::string_view video_id);

// The radio queue of a radio playlist id, and of a track (its radio playlist id).
tl::expected<RadioResult, TubeLinkError> music_radio(const TubeLinkQuery& query, std::string_view radio_id);
tl::expected<RadioResult, TubeLinkError> music_radio_track(const TubeLinkQuery& query, std::string_view video_id);
// The track itself and the browse ids of its lyrics and related pages.
tl::expected<DetailsResult, TubeLinkError> music_details(const TubeLinkQuery& query, std::string_view video_id);
// The lyrics page of a lyrics browse id.
tl::expected<LyricsResult, TubeLinkError> music_lyrics(const TubeLinkQuery& query, std::string_view lyrics_id);

// The mappings of the read answers; `id` is the operation's id (for NotFound).
tl::expected<Mapped<RadioResult>, ExtractionFailure> map_music_radio(std::vector<WatchNextTab> tabs,
                                                                     std::string_view id, LanguageCode language);
tl::expected<Mapped<DetailsResult>, ExtractionFailure> map_music_details(std::vector<WatchNextTab> tabs,
                                                                         std::string_view id, LanguageCode language);
tl::expected<Mapped<LyricsResult>, ExtractionFailure> map_music_lyrics(LyricsContents contents, std::string_view id);

}  // namespace tubelink
