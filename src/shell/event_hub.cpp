/*
 * Copies each event into a queue per subscriber. The hub holds subscribers weakly, so dropping the
 * pointer from subscribe is enough to leave, and publish clears out the expired ones.
 */
#include "shell/event_hub.h"

namespace morvanta {

std::optional<PageEvent> EventHub::Subscription::next(std::chrono::milliseconds wait) {
  auto event = queue_.pop_until(std::chrono::steady_clock::now() + wait);
  // Nothing means either a timeout or a close; closed() tells which.
  if (!event) return std::nullopt;
  return std::move(*event);
}

bool EventHub::Subscription::closed() const { return queue_.closed(); }

void EventHub::Subscription::close() { queue_.close(); }

std::shared_ptr<EventHub::Subscription> EventHub::subscribe() {
  auto sub = std::make_shared<Subscription>();
  std::lock_guard lock(mutex_);
  subscribers_.push_back(sub);
  return sub;
}

void EventHub::publish(const PageEvent& event) {
  // Strong pointers collected under the lock let the pushes happen outside it.
  std::vector<std::shared_ptr<Subscription>> live;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(subscribers_, [](const auto& w) { return w.expired(); });
    for (auto& w : subscribers_)
      if (auto s = w.lock()) live.push_back(std::move(s));
  }
  for (auto& s : live) s->queue_.push(event);
}

void EventHub::close() {
  std::lock_guard lock(mutex_);
  for (auto& w : subscribers_) {
    if (auto s = w.lock()) s->queue_.close();
  }
}

}  // namespace morvanta
