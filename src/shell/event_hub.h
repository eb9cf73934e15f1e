#pragma once
// Fans events out to every connected listener without blocking the sender.

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/blocking_queue.h"
#include "shell/page_event.h"

namespace morvanta {

class EventHub {
 public:
  class Subscription {
   public:
    // The next event, or nothing when none arrived within the wait or the hub closed.
    std::optional<PageEvent> next(std::chrono::milliseconds wait);
    bool closed() const;
    // Ends this subscription alone: a wait in `next` returns at once.
    void close();

   private:
    friend class EventHub;
    BlockingQueue<PageEvent> queue_;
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
