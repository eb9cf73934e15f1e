#pragma once
// The lyrics of one track as the page shows them: lines in display order, timed
// when they came from an LRC text.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace morvanta::lyrics {

struct LyricLine {
  std::uint64_t timeMs = 0;  // 0 on every line of unsynchronised lyrics
  std::string text;
  bool operator==(const LyricLine&) const = default;
};

struct Lyrics {
  std::vector<LyricLine> lines;
  std::optional<std::string> plain;
  bool synced = false;
  bool operator==(const Lyrics&) const = default;
};

// {"synced":..,"lines":[{"timeMs":..,"text":..}],"plain":..}
void write_lyrics_json(std::string& out, const Lyrics& lyrics);
std::string lyrics_to_json(const Lyrics& lyrics);

}  // namespace morvanta::lyrics
