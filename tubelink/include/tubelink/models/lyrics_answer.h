#pragma once
// The answer of the lyrics page ("browse" with a lyrics browse id).

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "tubelink/models/lyrics_shelf.h"

namespace tubelink {

// The contents: a section list, or a message of the service in its place.
struct LyricsMessage {
  std::string text;
};
using LyricsContents = std::variant<std::vector<LyricsSection>, LyricsMessage>;

// The whole answer, as text or parsed.
morvanta::json::ReadResult<LyricsContents> read_music_lyrics(std::string_view text);
morvanta::json::ReadResult<LyricsContents> read_music_lyrics_root(const morvanta::json::Value& root);

}  // namespace tubelink
