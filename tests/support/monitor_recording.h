#pragma once
// What PulseAudio's default sink plays, recorded from its monitor by parec as 16-bit
// stereo: the sound itself, for tests and benchmarks that make a claim about it. Each
// block is stamped as it arrives, so that a benchmark can tell when a sound was heard.
// When a stream starts, the sink renders again what it had rendered ahead; a recording
// that lags behind by less than that misses the new stream's first milliseconds, which
// the sink does play: a claim about every frame records with a latency of seconds.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "piped_child.h"

namespace morvanta::test_support {

// Interleaved 16-bit stereo samples.
using StereoPcm = std::vector<std::int16_t>;

// The little-endian 16-bit sample at `bytes`.
inline std::int16_t s16le_sample(const char* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[0]) | (static_cast<std::uint8_t>(bytes[1]) << 8));
}

// A raw file of little-endian 16-bit samples, as `ffmpeg -f s16le` writes it.
inline StereoPcm read_s16le(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  StereoPcm pcm(bytes.size() / 4 * 2);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = s16le_sample(&bytes[2 * i]);
  return pcm;
}

class MonitorRecording {
 public:
  using Clock = std::chrono::steady_clock;

  explicit MonitorRecording(int rate, std::chrono::milliseconds latency = std::chrono::milliseconds(5)) : rate_(rate) {
    PipedChild parec =
        start_with_piped_output({"parec", "--device=@DEFAULT_MONITOR@", "--raw", "--format=s16le", "--channels=2",
                                 "--rate=" + std::to_string(rate), "--latency-msec=" + std::to_string(latency.count())});
    pid_ = parec.pid;
    fd_ = parec.output;
    reader_ = std::thread([this] { read_blocks(); });
    // From the first block on nothing the sink plays is missed.
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(10) + latency, [&] { return !pcm_.empty() || ended_; }) || ended_) {
      lock.unlock();
      end();
      throw std::runtime_error("parec records nothing");
    }
  }
  ~MonitorRecording() { end(); }
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  // Ends the recording and answers what it holds.
  StereoPcm stop() {
    end();
    std::lock_guard lock(mutex_);
    return pcm_;
  }

  // Waits up to `timeout` until what the recording holds so far satisfies the test.
  template <class Pred>
  bool wait_until_holding(Pred pred, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, timeout, [&] { return ended_ || pred(std::as_const(pcm_)); }) && !ended_;
  }

  // When the first frame played after `since` with a sample beyond `level` (in either
  // direction) was heard, waiting up to `timeout` for it. A frame's time is its block's
  // arrival less the frames after it in the block.
  std::optional<Clock::time_point> heard_after(Clock::time_point since, int level, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    std::optional<Clock::time_point> found;
    std::size_t block = 0;
    arrived_.wait_for(lock, timeout, [&] {
      for (; block < blocks_.size() && !found; ++block) {
        const Block& b = blocks_[block];
        for (std::size_t i = b.begin; i < b.end && !found; i += 2) {
          const Clock::time_point at = frame_time(b, i);
          if (at >= since && (std::abs(pcm_[i]) > level || std::abs(pcm_[i + 1]) > level)) found = at;
        }
      }
      return found.has_value() || ended_;
    });
    return found;
  }

 private:
  struct Block {
    std::size_t begin, end;  // samples of pcm_
    Clock::time_point arrived;
  };

  Clock::time_point frame_time(const Block& b, std::size_t sample) const {
    const auto framesAfter = static_cast<double>(b.end - sample) / 2;
    return b.arrived - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(framesAfter / rate_));
  }

  void read_blocks() {
    std::vector<char> buffer(1 << 16);
    std::size_t carry = 0;  // bytes of an unfinished sample pair
    for (;;) {
      const ssize_t n = read(fd_, buffer.data() + carry, buffer.size() - carry);
      if (n <= 0) break;
      const Clock::time_point now = Clock::now();
      const std::size_t bytes = carry + static_cast<std::size_t>(n);
      const std::size_t whole = bytes / 4 * 4;
      std::lock_guard lock(mutex_);
      const std::size_t begin = pcm_.size();
      for (std::size_t i = 0; i < whole; i += 2) pcm_.push_back(s16le_sample(&buffer[i]));
      if (pcm_.size() > begin) blocks_.push_back(Block{begin, pcm_.size(), now});
      carry = bytes - whole;
      std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(whole), buffer.begin() + static_cast<std::ptrdiff_t>(bytes),
                buffer.begin());
      arrived_.notify_all();
    }
    std::lock_guard lock(mutex_);
    ended_ = true;
    arrived_.notify_all();
  }

  void end() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    if (reader_.joinable()) reader_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  const int rate_;
  pid_t pid_ = -1;
  int fd_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  StereoPcm pcm_;
  std::vector<Block> blocks_;
  bool ended_ = false;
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
