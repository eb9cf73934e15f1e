// Memory given back after load: morvanta-headless with a library of 10,000 tracks, idle,
// then 50 clients listing the whole library (about 5 MB per answer), sending large
// argument objects (2 MB, read on the connections' threads and freed on the event loop; no
// more at once than half the server's cap on bodies held) and adding to playlists for a
// while, then idle again. A 503 (the server busy) is counted and the call sent again. Prints
// the resident set at each stage and after_load / idle (the goal is 1.5 or less). The program
// ends with the bench, whichever way the bench ends.
//   build/bench/memory/bench_memory_rss [seconds of load, default 20] [program, default build/morvanta-headless]

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "db/track.h"
#include "headless_process.h"
#include "process_memory.h"
#include "shell/http_server.h"
#include "temp_dir.h"
#include "test_tracks.h"

using namespace morvanta;
using namespace std::chrono_literals;

using test_support::resident_kib;

namespace {

constexpr int kTracks = 10000;
constexpr int kClients = 50;
constexpr std::size_t kPaddingBytes = 2 * 1024 * 1024;

// The program's id for the signal handler: a bench stopped by a signal ends it first.
volatile sig_atomic_t g_child = 0;

void end_child_and_die(int signal) {
  if (g_child > 0) kill(static_cast<pid_t>(g_child), SIGKILL);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

// Calls that the server answered 503 (busy) and that were sent again, and the first failure.
class Outcome {
 public:
  // Sends until the answer is not a 503; answers whether it is a 200, keeping the first failure.
  template <class Call>
  bool answered(const char* what, Call call) {
    for (;;) {
      auto [status, body] = call();
      if (status == 200) return true;
      if (status != 503) {
        std::lock_guard lock(mutex_);
        if (failure_.empty()) failure_ = std::string(what) + " failed: " + std::to_string(status) + " " + body;
        return false;
      }
      ++busy_;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  long busy() const { return busy_; }
  std::string failure() {
    std::lock_guard lock(mutex_);
    return failure_;
  }

 private:
  std::atomic<long> busy_{0};
  std::mutex mutex_;
  std::string failure_;
};

int run(const std::chrono::seconds load_time, const char* program) {
  test_support::TempDir data;
  test_support::HeadlessProcess app(program, data.path());
  g_child = app.pid();
  Outcome outcome;

  for (int i = 0; i < kTracks; ++i) {
    Track t = test_support::service_track("track" + std::to_string(i));
    t.title = "A title long enough to look like a real one, number " + std::to_string(i);
    if (!outcome.answered("filling", [&] {
          return app.invoke("toggle_like_track", R"({"liked":true,"track":)" + track_to_json(t) + "}");
        })) {
      std::fprintf(stderr, "%s\n", outcome.failure().c_str());
      return 1;
    }
  }
  std::string playlist = app.invoke("create_playlist", R"({"name":"Load","description":""})").second;
  std::string playlist_id = playlist.substr(playlist.find("\"id\":\"") + 6, 36);
  std::this_thread::sleep_for(2s);
  const long idle = resident_kib(app.pid());

  const std::string padding(kPaddingBytes, 'p');
  // Half the bodies the server holds at once, so the page's own calls keep room beside them.
  std::counting_semaphore<> large_calls(
      static_cast<std::ptrdiff_t>(HttpServerLimits{}.max_held_body_bytes / kPaddingBytes / 2));
  std::atomic<bool> stop{false};
  std::atomic<long> calls{0};
  std::atomic<long> peak{0};
  std::vector<std::jthread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int n = 0; !stop; ++n) {
        bool ok = true;
        if (n % 4 == 1) {
          large_calls.acquire();
          ok = outcome.answered("large arguments", [&] {
            return app.invoke("get_recently_played", R"({"limit":8,"padding":")" + padding + R"("})");
          });
          large_calls.release();
        } else if (n % 4 == 3) {
          Track t = test_support::service_track("track" + std::to_string((c * 131 + n) % kTracks));
          ok = outcome.answered("add_to_playlist", [&] {
            return app.invoke("add_to_playlist",
                              R"({"playlistId":")" + playlist_id + R"(","track":)" + track_to_json(t) + "}");
          });
        } else {
          ok = outcome.answered("get_library_tracks",
                                [&] { return app.invoke("get_library_tracks", R"({"filter":""})"); });
        }
        if (!ok) stop = true;
        ++calls;
      }
    });
  }
  const auto start = std::chrono::steady_clock::now();
  while (!stop && std::chrono::steady_clock::now() - start < load_time) {
    std::this_thread::sleep_for(250ms);
    peak = std::max(peak.load(), resident_kib(app.pid()));
  }
  stop = true;
  clients.clear();  // joins
  if (auto failure = outcome.failure(); !failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  std::this_thread::sleep_for(5s);
  const long after = resident_kib(app.pid());

  std::printf("tracks %d, clients %d, load %lld s, calls %ld (%.0f/s), answered 503 and sent again %ld\n", kTracks,
              kClients, static_cast<long long>(load_time.count()), calls.load(),
              static_cast<double>(calls.load()) / static_cast<double>(load_time.count()), outcome.busy());
  std::printf("resident: idle %.1f MB, peak %.1f MB, after load %.1f MB\n", idle / 1024.0, peak / 1024.0,
              after / 1024.0);
  std::printf("after_load / idle = %.2f (goal <= 1.5)\n", static_cast<double>(after) / static_cast<double>(idle));
  return after <= idle * 3 / 2 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::signal(signal, end_child_and_die);
  try {
    return run(std::chrono::seconds(argc > 1 ? std::atoi(argv[1]) : 20), argc > 2 ? argv[2] : MORVANTA_HEADLESS);
  } catch (const std::exception& e) {  // the program's destructor has ended it
    std::fprintf(stderr, "bench failed: %s\n", e.what());
    return 1;
  }
}
