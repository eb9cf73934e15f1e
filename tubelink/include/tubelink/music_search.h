#pragma once
// The track search: one "search" request with the songs filter; the track items of
// the first result page.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "tubelink/error.h"
#include "tubelink/language.h"
#include "tubelink/mapped.h"
#include "tubelink/models/music_track.h"
#include "tubelink/models/search_answer.h"
#include "tubelink/tubelink_query.h"

namespace tubelink {

struct TrackSearchResult {
  std::vector<MusicTrack> items;
  std::optional<std::string> continuationToken;
  std::optional<std::string> correctedQuery;
  std::optional<std::string> visitorData;  // what the answered request carried
};

// The service's result filters ("params"); the track search uses entry 0.
inline constexpr std::array<std::string_view, 7> kSearchFilters = {
    "EgWKAQIIAWoQEAMQBBAJEAoQBRAREBAQFQ%3D%3D",   "EgWKAQIQAWoQEAMQBBAJEAoQBRAREBAQFQ%3D%3D",
    "EgWKAQIYAWoQEAMQBBAJEAoQBRAREBAQFQ%3D%3D",   "EgWKAQIgAWoQEAMQBBAJEAoQBRAREBAQFQ%3D%3D",
    "EgeKAQQoADgBahIQAxAEEAkQDhAKEAUQERAQEBU%3D", "EgeKAQQoAEABahAQAxAEEAkQChAFEBEQEBAV",
    "EgWKAQJYAWoQEAMQBBAJEAoQBRAREBAQFQ%3D%3D",
};

// One "search" request for the text, exactly as given.
tl::expected<TrackSearchResult, TubeLinkError> music_search_tracks(const TubeLinkQuery& query, std::string_view text);

// The walk over a read answer: the first tab's tracks, continuation and corrected
// query (no visitor data), or InvalidData "no tab".
tl::expected<Mapped<TrackSearchResult>, ExtractionFailure> map_music_search(std::vector<SearchTab> tabs,
                                                                            LanguageCode language);

}  // namespace tubelink
