/*
 * Reads a lyrics answer, from raw text or from an already parsed root. The contents are either a
 * list of sections, each of which may hold a shelf with the lyrics and their footer, or one
 * message in place of lyrics. Errors from any level are handed up unchanged.
 */
#include "tubelink/models/lyrics_answer.h"

#include "models/record_reader.h"
#include "tubelink/models/linked_text.h"

namespace tubelink {

using namespace models;

namespace {

// Description and footer are both required, so a shelf without a footer fails even when its lyrics
// are there.
Read<LyricsShelf> read_lyrics_renderer(const json::Value& v) {
  static constexpr std::array<Key, 2> keys{{{"description"}, {"footer"}}};
  auto r = Record<2>::open(v, "LyricsRenderer", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  LyricsShelf out;
  TUBELINK_TAKE(out.description, r->required(0, read_text));
  TUBELINK_TAKE(out.footer, r->required(1, read_text));
  return out;
}

// A section without the shelf key is not an error; it comes back as an empty section, so callers
// must test each one before use.
Read<LyricsSection> read_lyrics_section(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"musicDescriptionShelfRenderer"}}};
  auto r = Record<1>::open(v, "LyricsSection", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  return r->optional(0, read_lyrics_renderer);
}

Read<LyricsMessage> read_lyrics_message(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"text"}}};
  auto r = Record<1>::open(v, "LyricsMessage", keys);
  if (!r) return tl::unexpected(std::move(r.error()));
  auto text = r->required(0, read_text);
  if (!text) return tl::unexpected(std::move(text.error()));
  return LyricsMessage{std::move(*text)};
}

// The single key decides the result type: sections for "sectionListRenderer", a LyricsMessage for
// "messageRenderer". A different key is an error that names the two accepted ones.
Read<LyricsContents> read_lyrics_contents(const json::Value& v) {
  auto member = single_key(v);
  if (!member) return tl::unexpected(std::move(member.error()));
  const auto& [key, value] = **member;
  if (key == "sectionListRenderer") {
    auto sections = read_contents_list(value, read_lyrics_section);
    if (!sections) return tl::unexpected(std::move(sections.error()));
    return LyricsContents(std::move(*sections));
  }
  if (key == "messageRenderer") {
    auto message = read_lyrics_message(value);
    if (!message) return tl::unexpected(std::move(message.error()));
    return LyricsContents(std::move(*message));
  }
  return tl::unexpected(unknown_variant(key, {"sectionListRenderer", "messageRenderer"}));
}

}  // namespace

// Malformed JSON ends here with the parser's error, before the structure is looked at.
Read<LyricsContents> read_music_lyrics(std::string_view text) {
  auto root = json::parse(text);
  if (!root) return tl::unexpected(std::move(root.error()));
  return read_music_lyrics_root(*root);
}

Read<LyricsContents> read_music_lyrics_root(const json::Value& root) {
  static constexpr std::array<Key, 1> keys{{{"contents"}}};
  return read_single_field(root, "MusicLyrics", keys, read_lyrics_contents);
}

}  // namespace tubelink
