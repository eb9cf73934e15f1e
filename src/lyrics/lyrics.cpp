/*
 * Writes a Lyrics value as one JSON object, appended to the caller's string piece by piece; the
 * braces are written by hand, so each opening one needs its partner.
 */
#include "lyrics/lyrics.h"

#include "common/json_write.h"

namespace morvanta::lyrics {

void write_lyrics_json(std::string& out, const Lyrics& lyrics) {
  out += '{';
  // The flag goes with the first key of an object, the one without a comma before it.
  json::write_key(out, "synced", true);
  json::write_bool(out, lyrics.synced);
  json::write_key(out, "lines");
  json::write_array(out, lyrics.lines, [](std::string& o, const LyricLine& line) {
    o += '{';
    json::write_key(o, "timeMs", true);
    json::write_u64(o, line.timeMs);
    json::write_key(o, "text");
    json::write_string(o, line.text);
    o += '}';
  });
  json::write_key(out, "plain");
  json::write_optional(out, lyrics.plain, json::write_string);
  out += '}';
}

std::string lyrics_to_json(const Lyrics& lyrics) { return json::json_text(lyrics, write_lyrics_json); }

}  // namespace morvanta::lyrics
