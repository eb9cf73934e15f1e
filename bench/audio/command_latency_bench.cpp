// From a command to its first sound on the device: morvanta-headless's play_track,
// resume_playback and seek_playback of a local FLAC, beside `ffplay -nodisp` starting
// the same file, all heard on PulseAudio's null sink through its monitor in one run.
// Each is measured with the sink idle (no stream running) and with it running. A resume
// after a pause long enough for the device to stop starts the device again: the program
// runs with that stop after 3 s of pause instead of 30 s, which changes nothing else.
//   scripts/with-pulseaudio build/bench/audio/command_latency_bench [runs]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "headless_process.h"
#include "monitor_recording.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test_support::HeadlessProcess;
using test_support::MonitorRecording;

// The file's first 20 s are quiet noise, the last 20 s loud: a seek into the loud half
// is heard as the first loud frame.
constexpr int kQuietLevel = 40;   // above the null sink's silence, below the quiet noise
constexpr int kLoudLevel = 4000;  // above the quiet noise, below the loud noise
constexpr std::chrono::seconds kIdleDevice{7};  // the engine stops its device 5 s after the last track
constexpr const char* kPauseStopMs = "3000";     // and after 3 s of pause here
constexpr std::chrono::seconds kLongPause{5};

class Figures {
 public:
  explicit Figures(std::string name) : name_(std::move(name)) {}
  void add(std::optional<Clock::duration> d) {
    if (d) ms_.push_back(std::chrono::duration<double, std::milli>(*d).count());
    else ++missed_;
  }
  double median() const {
    if (ms_.empty()) return 0;
    std::vector<double> v = ms_;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
  void print(const Figures* anchor) const {
    std::vector<double> v = ms_;
    std::sort(v.begin(), v.end());
    std::printf("%-40s median %7.1f ms  min %7.1f  max %7.1f", name_.c_str(), median(), v.empty() ? 0 : v.front(),
                v.empty() ? 0 : v.back());
    if (anchor && anchor->median() > 0) std::printf("  ratio %.2f to %s", median() / anchor->median(), anchor->name_.c_str());
    if (missed_) std::printf("  (%d runs heard nothing)", missed_);
    std::printf("\n");
  }

 private:
  std::string name_;
  std::vector<double> ms_;
  int missed_ = 0;
};

std::optional<Clock::duration> since(Clock::time_point t0, std::optional<Clock::time_point> heard) {
  if (!heard) return std::nullopt;
  return *heard - t0;
}

class Ffplay {
 public:
  explicit Ffplay(const fs::path& file) {
    std::string path = file.string();
    std::vector<std::string> args{"ffplay", "-nodisp", "-autoexit", "-loglevel", "quiet", path};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "ffplay", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Ffplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
};

int run(int runs) {
  const fs::path dir = fs::temp_directory_path() / ("morvanta-latency-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path flac = dir / "quiet_then_loud.flac";
  const std::string make =
      "ffmpeg -hide_banner -loglevel error -nostdin -y "
      "-f lavfi -i 'anoisesrc=color=white:amplitude=0.02:seed=3:sample_rate=44100:duration=20' "
      "-f lavfi -i 'anoisesrc=color=white:amplitude=0.5:seed=5:sample_rate=44100:duration=20' "
      "-filter_complex '[0][1]concat=n=2:v=0:a=1,aformat=channel_layouts=stereo' -c:a flac '" + flac.string() + "'";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "ffmpeg could not make the file\n");
    return 1;
  }
  const std::string track = R"({"track":{"id":"local_latency","title":"Noise","artist":"Bench","album":"Bench",)"
                            R"("durationMs":0,"coverUrl":"","source":"local","qualityTier":"LOSSLESS","codec":"FLAC",)"
                            R"("sampleRate":44100,"bitDepth":16,"bitrateKbps":null,"localPath":")" +
                            flac.string() + R"(","isDownloaded":false,"isLiked":false}})";

  MonitorRecording monitor(44100);
  HeadlessProcess app(MORVANTA_HEADLESS, dir / "data", {}, {"--pause-stop-ms", kPauseStopMs});
  app.invoke("set_volume", R"({"volume":1})");

  Figures playIdle("play_track, device idle"), playRunning("play_track, device running (paused track)"),
      resume("resume_playback (1 s paused)"), resumeStopped("resume_playback, device stopped (long pause)"),
      seek("seek_playback into the loud half"),
      ffIdle("ffplay start, sink idle"), ffRunning("ffplay start, sink running");
  auto heard = [&](Clock::time_point t0, int level) { return since(t0, monitor.heard_after(t0, level, 5000ms)); };
  // Ends the loaded track, so that the device goes idle.
  auto end_track = [&] { app.invoke("seek_playback", R"({"positionMs":100000000})"); };

  for (int i = 0; i < runs; ++i) {
    std::this_thread::sleep_for(kIdleDevice);
    Clock::time_point t0 = Clock::now();
    app.invoke("play_track", track);
    playIdle.add(heard(t0, kQuietLevel));
    std::this_thread::sleep_for(1500ms);

    t0 = Clock::now();
    app.invoke("seek_playback", R"({"positionMs":25000})");
    seek.add(heard(t0, kLoudLevel));
    std::this_thread::sleep_for(500ms);
    app.invoke("seek_playback", R"({"positionMs":1000})");
    std::this_thread::sleep_for(500ms);

    app.invoke("pause_playback", "{}");
    std::this_thread::sleep_for(1000ms);
    t0 = Clock::now();
    app.invoke("resume_playback", "{}");
    resume.add(heard(t0, kQuietLevel));
    std::this_thread::sleep_for(500ms);

    app.invoke("pause_playback", "{}");
    std::this_thread::sleep_for(kLongPause);
    t0 = Clock::now();
    app.invoke("resume_playback", "{}");
    resumeStopped.add(heard(t0, kQuietLevel));
    std::this_thread::sleep_for(500ms);

    app.invoke("pause_playback", "{}");
    std::this_thread::sleep_for(1000ms);
    {
      // Another client's stream keeps the sink running.
      t0 = Clock::now();
      Ffplay ffplay(flac);
      ffRunning.add(heard(t0, kQuietLevel));
    }
    std::this_thread::sleep_for(500ms);
    t0 = Clock::now();
    app.invoke("play_track", track);
    playRunning.add(heard(t0, kQuietLevel));
    std::this_thread::sleep_for(500ms);
    end_track();

    std::this_thread::sleep_for(kIdleDevice);
    t0 = Clock::now();
    {
      Ffplay ffplay(flac);
      ffIdle.add(heard(t0, kQuietLevel));
    }
  }
  app.stop();
  std::error_code ec;
  fs::remove_all(dir, ec);

  std::printf("command to first sound on the sink's monitor, %d runs each\n", runs);
  playIdle.print(&ffIdle);
  resumeStopped.print(&ffIdle);
  ffIdle.print(nullptr);
  playRunning.print(&ffRunning);
  resume.print(&ffRunning);
  seek.print(&ffRunning);
  ffRunning.print(nullptr);
  return 0;
}

}  // namespace
}  // namespace morvanta

int main(int argc, char** argv) {
  if (!std::getenv("PULSE_SERVER")) {
    std::fprintf(stderr, "run through scripts/with-pulseaudio\n");
    return 2;
  }
  return morvanta::run(argc > 1 ? std::max(1, std::atoi(argv[1])) : 5);
}
