#include "shell/event_hub.h"

namespace morvanta {

std::optional<PageEvent> EventHub::Subscription::next(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, wait, [this] { return closed_ || !queue_.empty(); });
  if (queue_.empty()) return std::nullopt;
  PageEvent e = std::move(queue_.front());
  queue_.pop_front();
  return e;
}

bool EventHub::Subscription::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::shared_ptr<EventHub::Subscription> EventHub::subscribe() {
  auto sub = std::make_shared<Subscription>();
  std::lock_guard lock(mutex_);
  subscribers_.push_back(sub);
  return sub;
}

void EventHub::publish(const PageEvent& event) {
  std::vector<std::shared_ptr<Subscription>> live;
  {
    std::lock_guard lock(mutex_);
    std::erase_if(subscribers_, [](const auto& w) { return w.expired(); });
    for (auto& w : subscribers_)
      if (auto s = w.lock()) live.push_back(std::move(s));
  }
  for (auto& s : live) {
    {
      std::lock_guard lock(s->mutex_);
      s->queue_.push_back(event);
    }
    s->wake_.notify_one();
  }
}

void EventHub::close() {
  std::lock_guard lock(mutex_);
  for (auto& w : subscribers_) {
    if (auto s = w.lock()) {
      {
        std::lock_guard sub_lock(s->mutex_);
        s->closed_ = true;
      }
      s->wake_.notify_all();
    }
  }
}

}  // namespace morvanta
