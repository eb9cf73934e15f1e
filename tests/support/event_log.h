#pragma once
// The events a test double heard, in order, with a bounded wait for the one a test expects.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvanta::test_support {

struct RecordedEvent {
  std::string name;
  std::string payload;
  bool operator==(const RecordedEvent&) const = default;
};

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
  // The events once there are at least `count`, or those seen when the time is up.
  std::vector<RecordedEvent> wait_for_count(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
    return events_;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<RecordedEvent> events_;
};

}  // namespace morvanta::test_support
