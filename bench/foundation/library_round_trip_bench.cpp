// get_library_tracks over the headless bridge with 10,000 stored tracks: one call
// per iteration, from the HTTP request to the parsed answer.

#include <benchmark/benchmark.h>

#include "db/database.h"
#include "headless_process.h"
#include "temp_dir.h"
#include "test_tracks.h"

using namespace morvanta;

namespace {

// Stores the tracks straight through Database, then starts the headless program on the same
// directory and times its answers. Process start and filling lie outside the timed loop; parsing
// the answer lies inside it.
void LibraryRoundTrip(benchmark::State& state) {
  test_support::TempDir data;
  {
    // The inner block drops this handle before the program below opens its library.
    auto db = *Database::open(data.path() / "com.morvanta.app" / "morvanta.db");
    for (int i = 0; i < 10000; ++i) {
      // Multiples of 3 become local tracks: 3,334 local and 6,666 service ones.
      Track t = i % 3 ? test_support::service_track("vid" + std::to_string(i))
                      : test_support::local_track("local_" + std::to_string(i));
      t.isLiked = i % 2 == 0;
      (void)db->upsert_track(t);
    }
  }
  test_support::HeadlessProcess app(MORVANTA_HEADLESS, data.path());
  for (auto _ : state) {
    auto [status, body] = app.invoke("get_library_tracks", R"({"filter":""})");
    if (status != 200) state.SkipWithError(body.c_str());
    auto parsed = json::parse(body);
    benchmark::DoNotOptimize(parsed);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(LibraryRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
