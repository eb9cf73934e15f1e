// Track JSON writing and reading, in tracks per second.

#include <benchmark/benchmark.h>

#include "db/track.h"
#include "test_tracks.h"

using namespace morvanta;

namespace {

// Builds one mixed list, even indexes service tracks and odd ones local, and runs it through the
// JSON writer and reader separately. Both benchmarks prepare their input before the loop, so only
// the conversion is timed.
std::vector<Track> sample_tracks(std::size_t n) {
  std::vector<Track> tracks;
  for (std::size_t i = 0; i < n; ++i)
    tracks.push_back(i % 2 ? test_support::local_track("local_" + std::to_string(i))
                           : test_support::service_track("vid" + std::to_string(i)));
  return tracks;
}

void TrackWrite(benchmark::State& state) {
  auto tracks = sample_tracks(1000);
  for (auto _ : state) {
    // A new string each round keeps the cost of growing the buffer in the figure.
    std::string out;
    out.reserve(128);
    write_track_array_json(out, tracks);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * tracks.size()));
}
BENCHMARK(TrackWrite);

void TrackRead(benchmark::State& state) {
  std::string text = tracks_to_json(sample_tracks(1000));
  for (auto _ : state) {
    auto value = json::parse(text);
    std::size_t read = 0;
    // Adds 1 for each item that maps to a track, so the mapping has a used result.
    for (const auto& item : value->as_array()) read += read_track(item).has_value();
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 1000));
}
BENCHMARK(TrackRead);

}  // namespace
