// LRC parsing against a bare line split of the same text, in lines per second.

#include <benchmark/benchmark.h>

#include <string>

#include "common/text_lines.h"
#include "lyrics/lrclib.h"

using namespace morvanta;

namespace {

// A long LRC text: a few metadata tags, then timed lines of song-like length.
std::string lrc_text(int lines) {
  std::string text = "[ar:Band]\n[ti:Song]\n[length:03:35]\n";
  for (int i = 0; i < lines; ++i) {
    int ms = i * 2370;
    char tag[32];
    std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", ms / 60000, ms / 1000 % 60, ms / 10 % 100);
    text += tag;
    text += i % 9 == 0 ? "" : " Every line of the chorus sings along once more\r\n";
    if (i % 9 == 0) text += "\n";
  }
  return text;
}

constexpr int kLines = 10000;

void LrcParse(benchmark::State& state) {
  const std::string text = lrc_text(kLines);
  for (auto _ : state) {
    lyrics::Lyrics parsed = lyrics::parse_lrc({text, std::nullopt, std::nullopt});
    benchmark::DoNotOptimize(parsed.lines.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetLabel("lines");
}
BENCHMARK(LrcParse)->Unit(benchmark::kMicrosecond);

// The floor: the same text cut into lines, each copied into a string as the parser keeps its text.
void BareLineSplit(benchmark::State& state) {
  const std::string text = lrc_text(kLines);
  for (auto _ : state) {
    std::vector<std::string> lines;
    for_each_line(text, [&](std::string_view line) { lines.emplace_back(line); });
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetLabel("lines");
}
BENCHMARK(BareLineSplit)->Unit(benchmark::kMicrosecond);

}  // namespace
