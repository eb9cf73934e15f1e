#pragma once
// Rich-text runs reduced to their text and at most one link, and displayed texts
// reduced to plain text.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/music_video_type.h"
#include "tubelink/models/page_kind.h"

namespace tubelink {

// One run of a rich text: its text and at most one link.
struct LinkedText {
  enum class Kind : std::uint8_t { VideoLink, BrowseLink, UrlLink, Plain };
  Kind kind = Kind::Plain;
  std::string text;
  std::string target;  // video id, browse or playlist id, or web address; empty for Plain
  MusicVideoType musicVideoType = MusicVideoType::MusicVideo;  // VideoLink
  std::uint32_t startTimeSeconds = 0;                          // VideoLink
  PageKind pageKind = PageKind::Unknown;                       // BrowseLink

  static LinkedText plain(std::string text) { return {Kind::Plain, std::move(text), {}, {}, 0, PageKind::Unknown}; }
  bool operator==(const LinkedText&) const = default;
};

// The "runs" of a rich text, one LinkedText per run.
morvanta::json::ReadResult<std::vector<LinkedText>> read_rich_text(const morvanta::json::Value& v);
// A displayed text in any of its shapes, as one plain text.
morvanta::json::ReadResult<std::string> read_text(const morvanta::json::Value& v);

}  // namespace tubelink
