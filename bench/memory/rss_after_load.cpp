// Memory given back after load: morvanta-headless with a library of 10,000 tracks, idle,
// then 50 clients listing the whole library (about 5 MB per answer), sending large
// argument objects (2 MB, read on the connections' threads and freed on the event loop)
// and adding to playlists for a while, then idle again. Prints the resident set at each stage and
// after_load / idle (the goal is 1.5 or less).
//   build/bench/memory/bench_memory_rss [seconds of load, default 20] [program, default build/morvanta-headless]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "db/track.h"
#include "headless_process.h"
#include "process_memory.h"
#include "temp_dir.h"
#include "test_tracks.h"

using namespace morvanta;
using namespace std::chrono_literals;

using test_support::resident_kib;

namespace {

constexpr int kTracks = 10000;
constexpr int kClients = 50;

void must(const std::pair<int, std::string>& answer, const char* what) {
  if (answer.first != 200) {
    std::fprintf(stderr, "%s failed: %d %s\n", what, answer.first, answer.second.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto load_time = std::chrono::seconds(argc > 1 ? std::atoi(argv[1]) : 20);
  test_support::TempDir data;
  test_support::HeadlessProcess app(argc > 2 ? argv[2] : MORVANTA_HEADLESS, data.path());

  for (int i = 0; i < kTracks; ++i) {
    Track t = test_support::service_track("track" + std::to_string(i));
    t.title = "A title long enough to look like a real one, number " + std::to_string(i);
    must(app.invoke("toggle_like_track", R"({"liked":true,"track":)" + track_to_json(t) + "}"), "filling");
  }
  std::string playlist = app.invoke("create_playlist", R"({"name":"Load","description":""})").second;
  std::string playlist_id = playlist.substr(playlist.find("\"id\":\"") + 6, 36);
  std::this_thread::sleep_for(2s);
  const long idle = resident_kib(app.pid());

  const std::string padding(2 * 1024 * 1024, 'p');
  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  std::atomic<long> peak{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int n = 0; !stop; ++n) {
        if (n % 4 == 1) {
          must(app.invoke("get_recently_played", R"({"limit":8,"padding":")" + padding + R"("})"), "large arguments");
        } else if (n % 4 == 3) {
          Track t = test_support::service_track("track" + std::to_string((c * 131 + n) % kTracks));
          must(app.invoke("add_to_playlist", R"({"playlistId":")" + playlist_id + R"(","track":)" + track_to_json(t) + "}"),
               "add_to_playlist");
        } else {
          must(app.invoke("get_library_tracks", R"({"filter":""})"), "get_library_tracks");
        }
        ++calls;
      }
    });
  }
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < load_time) {
    std::this_thread::sleep_for(250ms);
    peak = std::max(peak.load(), resident_kib(app.pid()));
  }
  stop = true;
  for (auto& t : clients) t.join();
  std::this_thread::sleep_for(5s);
  const long after = resident_kib(app.pid());

  std::printf("tracks %d, clients %d, load %lld s, calls %ld (%.0f/s)\n", kTracks, kClients,
              static_cast<long long>(load_time.count()), calls.load(),
              static_cast<double>(calls.load()) / static_cast<double>(load_time.count()));
  std::printf("resident: idle %.1f MB, peak %.1f MB, after load %.1f MB\n", idle / 1024.0, peak / 1024.0,
              after / 1024.0);
  std::printf("after_load / idle = %.2f (goal <= 1.5)\n", static_cast<double>(after) / static_cast<double>(idle));
  return after <= idle * 3 / 2 ? 0 : 2;
}
