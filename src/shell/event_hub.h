#pragma once
// Fans events out to every connected listener without blocking the sender.

#include <condition_variable>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace morvanta {

struct PageEvent {
  std::string name;
  std::string payload_json;
};

class EventHub {
 public:
  class Subscription {
   public:
    // The next event, or nothing when none arrived within the wait or the hub closed.
    std::optional<PageEvent> next(std::chrono::milliseconds wait);
    bool closed() const;

   private:
    friend class EventHub;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PageEvent> queue_;
    bool closed_ = false;
  };

  std::shared_ptr<Subscription> subscribe();
  void publish(const PageEvent& event);
  // Wakes and ends every subscription.
  void close();

 private:
  std::mutex mutex_;
  std::vector<std::weak_ptr<Subscription>> subscribers_;
};

}  // namespace morvanta
