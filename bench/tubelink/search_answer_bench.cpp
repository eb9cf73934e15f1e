// Reading and mapping a search answer of about 500 KB against a bare parse of the
// same text with the JSON library. Goal: read+map at most twice the bare parse.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/json_value.h"
#include "tubelink/music_search.h"

namespace {

// The composite fixture's music shelf, its items repeated until the text is ~500 KB.
const std::string& large_answer() {
  static const std::string text = [] {
    std::ifstream in(SEARCH_FIXTURE);
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto root = morvanta::json::parse(buffer.str());
    if (!root) throw std::runtime_error(root.error());
    auto at = [](morvanta::json::Value& v, std::string_view key) -> morvanta::json::Value& {
      for (auto& [k, member] : v.as_object())
        if (k == key) return member;
      throw std::runtime_error("fixture lacks " + std::string(key));
    };
    auto& tab = at(at(at(*root, "contents"), "tabbedSearchResultsRenderer"), "tabs").as_array().front();
    auto& sections = at(at(at(at(tab, "tabRenderer"), "content"), "sectionListRenderer"), "contents").as_array();
    auto& items = at(at(sections.at(2), "musicShelfRenderer"), "contents").as_array();
    const morvanta::json::Array one_round = items;
    std::string out;
    while ((out = morvanta::json::to_text(*root)).size() < 500 * 1024)
      items.insert(items.end(), one_round.begin(), one_round.end());
    return out;
  }();
  return text;
}

void BM_BareParse(benchmark::State& state) {
  const std::string& text = large_answer();
  for (auto _ : state) {
    auto value = morvanta::json::parse(text);
    benchmark::DoNotOptimize(value);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

void BM_ReadAndMap(benchmark::State& state) {
  const std::string& text = large_answer();
  for (auto _ : state) {
    auto tabs = tubelink::read_music_search_answer(text);
    if (!tabs) state.SkipWithError(tabs.error().c_str());
    auto mapped = tubelink::map_music_search(std::move(*tabs), tubelink::LanguageCode::En);
    benchmark::DoNotOptimize(mapped);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadAndMap)->Unit(benchmark::kMillisecond);

}  // namespace
