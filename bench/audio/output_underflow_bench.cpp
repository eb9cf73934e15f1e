// Output underflows while every core is busy: plays a 44.1 kHz FLAC with an equaliser
// curve through the engine on the real output (PortAudio on the default device) for
// the given time, beside one spinning thread per core, and counts the ring's
// underruns and the underflows the device reported. Goal: none.
//   scripts/with-pulseaudio build/bench/audio/output_underflow_bench [seconds] [busy threads]

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audio_engine/audio_command.h"
#include "audio_engine/engine_thread.h"
#include "audio_engine/portaudio_output.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;

// Plays generated noise through the audio engine while spinning threads compete for the cores, and
// reports as one JSON line whether the output ran dry. Engine callbacks store their news under a
// mutex, and the measuring thread waits on it for the start and asks at the end whether the track
// finished. The output is created by a factory handed to the engine, which also notes a raw
// pointer to it, so the counters must be read before the engine is reset. The exit status is 0 for
// a clean run, 1 when setup or playback failed and 2 when there was a dropout or an early end.
class PlayingWatch final : public EngineListener {
 public:
  void playback_state_changed(const PlaybackState& state) override {
    std::lock_guard lock(mutex_);
    // Latched: once the track has played, a later paused state does not take it back.
    playing_ = playing_ || state.isPlaying;
    if (state.error) error_ = *state.error;
    changed_.notify_all();
  }
  void track_ended() override {
    // Nobody waits for the end, so there is no notify here; ended() asks for the flag later.
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  // False with the error text when the track did not start within the bound.
  bool wait_playing(std::string& error) {
    std::unique_lock lock(mutex_);
    // An error ends the wait as well, so a failed start is reported at once instead of after ten
    // seconds.
    const bool playing = changed_.wait_for(lock, std::chrono::seconds(10), [&] { return playing_ || !error_.empty(); });
    error = error_;
    // The wait also succeeds on an error alone, hence the second test of playing_.
    return playing && playing_;
  }
  bool ended() {
    std::lock_guard lock(mutex_);
    return ended_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool playing_ = false, ended_ = false;
  std::string error_;
};

int run(int seconds, unsigned busyThreads) {
  const fs::path dir = fs::temp_directory_path() / ("morvanta-underflow-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path flac = dir / "noise.flac";
  // The file is ten seconds longer than the measurement (60 s gives 70 s), so a track that ends
  // during it counts as a failure.
  const std::string make = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i "
                           "'anoisesrc=color=pink:amplitude=0.3:sample_rate=44100:duration=" +
                           std::to_string(seconds + 10) + "' -ac 2 -c:a flac '" + flac.string() + "'";
  if (std::system(make.c_str()) != 0) return std::fprintf(stderr, "ffmpeg could not make the file\n"), 1;
  auto db = Database::open(dir / "morvanta.db");
  if (!db) return std::fprintf(stderr, "database: %s\n", db.error().c_str()), 1;

  std::atomic<AudioOutput*> output{nullptr};
  auto watch = std::make_shared<PlayingWatch>();
  // The engine owns the output; only its address is kept here, atomically, so the factory may run
  // on another thread than the reader.
  auto engine = start_audio_engine(watch, *db, [&]() -> tl::expected<std::unique_ptr<AudioOutput>, std::string> {
    auto opened = open_portaudio_output();
    if (opened) output = opened->get();
    return opened;
  });
  if (!engine) return std::fprintf(stderr, "engine: %s\n", engine.error().c_str()), 1;
  (*engine)->set_eq_gains({3, 2, 1, 0, -1, -2, 0, 1, 2, 3});

  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (unsigned i = 0; i < busyThreads; ++i)
    busy.emplace_back([&] {
      // volatile keeps the compiler from dropping the otherwise useless additions.
      volatile std::uint64_t spin = 0;
      while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
    });

  Track track;
  track.id = "local_underflow";
  track.source = "local";
  (void)(*engine)->send(audio_command::Play{flac, track});
  std::string error;
  const bool playing = watch->wait_playing(error);
  AudioOutput* out = output.load();
  // The seconds of playback in which a dropout happened.
  std::string dropoutSeconds;
  // Skipped when the track never started, as there may be no output to read then.
  for (int second = 0; playing && second < seconds; ++second) {
    // Both counters only matter as a difference over this second: a change during the first and
    // the eighth gives "0,7".
    const std::uint64_t before = out->ring().underruns() + out->device_underflows();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    if (out->ring().underruns() + out->device_underflows() != before)
      dropoutSeconds += (dropoutSeconds.empty() ? "" : ",") + std::to_string(second);
  }
  const bool endedEarly = watch->ended();
  const std::uint64_t ringUnderruns = out ? out->ring().underruns() : 0;
  const std::uint64_t deviceUnderflows = out ? out->device_underflows() : 0;
  const OutputFormat format = out ? out->format() : OutputFormat{};
  stop = true;
  for (auto& t : busy) t.join();
  // Must come after the last use of out, and before the directory with the database and the
  // playing file is removed.
  engine->reset();
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  if (!playing) return std::fprintf(stderr, "the track never played: %s\n", error.c_str()), 1;

  std::printf("{\"seconds\":%d,\"busyThreads\":%u,\"cores\":%u,\"deviceRate\":%u,\"ringUnderruns\":%llu,"
              "\"deviceUnderflows\":%llu,\"dropoutSeconds\":[%s],\"endedEarly\":%s}\n",
              seconds, busyThreads, std::thread::hardware_concurrency(), format.sampleRate,
              static_cast<unsigned long long>(ringUnderruns), static_cast<unsigned long long>(deviceUnderflows),
              dropoutSeconds.c_str(), endedEarly ? "true" : "false");
  return ringUnderruns == 0 && deviceUnderflows == 0 && !endedEarly ? 0 : 2;
}

}  // namespace
}  // namespace morvanta

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  // A second argument of 0 gives a run without load to compare with.
  const unsigned busy = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : std::thread::hardware_concurrency();
  return morvanta::run(seconds, busy);
}
