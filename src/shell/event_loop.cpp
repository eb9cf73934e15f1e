#include "shell/event_loop.h"

namespace morvanta {

void EventLoop::post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
  }
  wake_.notify_one();
}

int EventLoop::run() {
  for (;;) {
    std::function<void()> fn;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quitting_ || !queue_.empty(); });
      if (quitting_) return exit_code_;
      fn = std::move(queue_.front());
      queue_.pop_front();
    }
    fn();
  }
}

void EventLoop::quit(int code) {
  {
    std::lock_guard lock(mutex_);
    quitting_ = true;
    exit_code_ = code;
  }
  wake_.notify_all();
}

}  // namespace morvanta
