#pragma once
// What PulseAudio's default sink plays, recorded from its monitor by parec as 16-bit
// stereo: the sound itself, for tests and benchmarks that make a claim about it.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace morvanta::test_support {

// Interleaved 16-bit stereo samples.
using StereoPcm = std::vector<std::int16_t>;

// A raw file of little-endian 16-bit samples, as parec and `ffmpeg -f s16le` write it.
inline StereoPcm read_s16le(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  StereoPcm pcm(bytes.size() / 4 * 2);
  for (std::size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                       (static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8));
  return pcm;
}

class MonitorRecording {
 public:
  MonitorRecording(std::filesystem::path file, int rate) : file_(std::move(file)) {
    std::vector<std::string> args{"parec", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le",
                                  "--channels=2",  "--rate=" + std::to_string(rate), "--latency-msec=20",
                                  file_.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "parec", nullptr, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start parec");
    // The first samples reach the file once the sink runs for the recording: from then
    // on nothing the sink plays is missed.
    std::error_code ec;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::filesystem::file_size(file_, ec) == 0 || ec;) {
      if (std::chrono::steady_clock::now() >= deadline) throw std::runtime_error("parec records nothing");
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~MonitorRecording() { end(); }
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  // Ends the recording and answers what it holds.
  StereoPcm stop() {
    end();
    return read_s16le(file_);
  }

 private:
  void end() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  std::filesystem::path file_;
  pid_t pid_ = -1;
};

// The frames of `pcm` that are not silent in both channels: what a recording holds of a
// track once the silence around and inside it (a pause) is left out.
inline StereoPcm sounding_frames(std::span<const std::int16_t> pcm) {
  StereoPcm out;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2)
    if (pcm[i] != 0 || pcm[i + 1] != 0) {
      out.push_back(pcm[i]);
      out.push_back(pcm[i + 1]);
    }
  return out;
}

}  // namespace morvanta::test_support
