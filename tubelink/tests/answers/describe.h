/*
 * Turns records that were read from JSON into one-line texts, so tests can compare a whole record
 * with a single string. The `describe` overloads build on each other: a list of runs joins the
 * texts of its runs, and kinds are written through `name`. `parse_or_die` supplies the parsed
 * input, and `outcome` puts a result or its error into the same form of text. Absent values are
 * written as `-`, so a field that is missing shows up in a comparison.
 */
#pragma once
// Short texts of read records, so that tables can state what a snippet reads as.

#include <string>
#include <vector>

#include "common/json_value.h"
#include "tubelink/models/linked_text.h"
#include "tubelink/models/navigation_endpoint.h"

namespace tubelink::testing {

// The enum's value is the index, so the names must follow the order of the enumerators; a new one
// needs an entry here, or the read goes past the array.
inline const char* name(PageKind k) {
  static const char* names[] = {"Artist", "Album", "Channel", "Playlist", "PodcastShow", "NonMusicAudioTrack",
                                "Unknown"};
  return names[static_cast<int>(k)];
}

// Relies on the enum's order in the same way.
inline const char* name(MusicVideoType t) {
  static const char* names[] = {"MusicVideo", "AudioTrack", "PodcastEpisode"};
  return names[static_cast<int>(t)];
}

// `std::visit` needs an overload for each alternative, so a new endpoint type won't compile until
// it is described here.
inline std::string describe(const NavigationEndpoint& e) {
  struct {
    std::string operator()(const WatchEndpoint& w) {
      return "Watch " + w.videoId + " pl=" + w.playlistId.value_or("-") + " t=" + std::to_string(w.startTimeSeconds) +
             " " + name(w.musicVideoType);
    }
    std::string operator()(const BrowseEndpoint& b) {
      return "Browse " + b.browseId + " params=" + b.params + " kind=" + (b.pageKind ? name(*b.pageKind) : "-") +
             " web=" + (b.webPageKind ? name(*b.webPageKind) : "-");
    }
    std::string operator()(const UrlEndpoint& u) { return "Url " + u.url; }
    std::string operator()(const WatchPlaylistEndpoint& p) { return "WatchPlaylist " + p.playlistId; }
    std::string operator()(const CreatePlaylistEndpoint&) { return "CreatePlaylist"; }
  } visitor;
  return std::visit(visitor, e);
}

inline std::string describe(const LinkedText& t) {
  switch (t.kind) {
    case LinkedText::Kind::VideoLink:
      return "Video(" + t.text + "->" + t.target + " " + name(t.musicVideoType) + " " +
             std::to_string(t.startTimeSeconds) + ")";
    case LinkedText::Kind::BrowseLink:
      return "Browse(" + t.text + "->" + t.target + " " + name(t.pageKind) + ")";
    case LinkedText::Kind::UrlLink:
      return "Url(" + t.text + "->" + t.target + ")";
    // Leaves the switch for the plain text below, which also covers a value outside the enum.
    case LinkedText::Kind::Plain:
      break;
  }
  return "Plain(" + t.text + ")";
}

inline std::string describe(const std::vector<LinkedText>& runs) {
  std::string out;
  // An empty `out` marks the first run, as the text of a run is never empty.
  for (const auto& r : runs) out += (out.empty() ? "" : " ") + describe(r);
  return out;
}

// Throws on malformed input, so a typing error in a table isn't mistaken for a reader's error.
inline morvanta::json::Value parse_or_die(const std::string& text) {
  auto v = morvanta::json::parse(text);
  if (!v) throw std::runtime_error("bad test JSON: " + v.error() + " in " + text);
  return std::move(*v);
}

// "ok: <description>" or "error: <message>".
template <class T, class Describe>
std::string outcome(const tl::expected<T, std::string>& r, Describe d) {
  // `d` is deduced, so pass a single function or a lambda; the overloaded `describe` can't be
  // deduced.
  return r ? "ok: " + d(*r) : "error: " + r.error();
}

}  // namespace tubelink::testing

#include "tubelink/models/music_track.h"

namespace tubelink::testing {

template <class T>
std::string opt(const std::optional<T>& v) {
  // A `-` stands for an absent value, so a zero stays distinct.
  if (!v) return "-";
  // Must be `if constexpr`: `std::to_string` doesn't compile for a string.
  if constexpr (std::is_same_v<T, std::string>)
    return *v;
  else
    return std::to_string(*v);
}

// "id 'name' Song by A(UC1),B various artist=UC1 album=MPRE1:X dur=225 views=- no=-"
inline std::string describe(const MusicTrack& t) {
  // Indexed by the track type, so it follows that enum's order.
  static const char* types[] = {"Song", "Video", "Episode"};
  std::string out = t.id + " '" + t.name + "' " + types[static_cast<int>(t.trackType)] + " by ";
  for (std::size_t i = 0; i < t.artists.size(); ++i)
    out += (i ? "," : "") + t.artists[i].name + "(" + opt(t.artists[i].id) + ")";
  if (t.byVariousArtists) out += " various";
  out += " artist=" + opt(t.artistId);
  out += " album=" + (t.album ? t.album->id + ":" + t.album->name : std::string("-"));
  out += " dur=" + opt(t.duration) + " views=" + opt(t.viewCount) + " no=" + opt(t.trackNumber);
  out += " thumbs=" + std::to_string(t.thumbnails.size());
  return out;
}

}  // namespace tubelink::testing
