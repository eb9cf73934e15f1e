#pragma once
// Audio files made at test time with ffmpeg, and doubles that record the events the
// engine and the commands emit.

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_handle.h"
#include "audio_engine/engine_listener.h"
#include "common/json_value.h"

namespace morvanta::test_support {

// A sine of `seconds` written by ffmpeg with the given output options (codec, format).
inline bool make_sine(const std::filesystem::path& file, double seconds, int rate, int channels,
                      const std::string& options = "") {
  std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i 'sine=frequency=440:sample_rate=" +
                        std::to_string(rate) + ":duration=" + std::to_string(seconds) + "' -ac " +
                        std::to_string(channels) + " " + options + " '" + file.string() + "'";
  return std::system(command.c_str()) == 0;
}

struct RecordedEvent {
  std::string name;
  std::string payload;
};

// The events seen, in order, with a wait for the one a test expects.
class EventLog {
 public:
  void record(std::string_view event, std::string payload_json) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back({std::string(event), std::move(payload_json)});
    }
    changed_.notify_all();
  }
  std::vector<RecordedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<RecordedEvent> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }
  // Waits until an event satisfies the test; false after the timeout.
  template <class Pred>
  bool wait_for(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      for (const auto& e : events_)
        if (pred(e)) return true;
      return false;
    });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedEvent> events_;
};

class RecordingApp final : public AppHandle, public EventLog {
 public:
  void emit(std::string_view event, std::string payload_json) override { record(event, std::move(payload_json)); }
  void post(std::function<void()> fn) override { fn(); }
  void exit(int) override {}
};

// The engine's events recorded as the page would get them.
class RecordingListener final : public EngineListener, public EventLog {
 public:
  void playback_state_changed(const PlaybackState& state) override {
    record("playback-state", playback_state_to_json(state));
  }
  void track_ended() override { record("track-ended", "null"); }
};

inline json::Value parse_payload(const RecordedEvent& e) { return *json::parse(e.payload); }

}  // namespace morvanta::test_support
