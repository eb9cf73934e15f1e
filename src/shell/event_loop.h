#pragma once
// The headless front door's event loop: one thread runs posted functions in order.

#include <atomic>
#include <functional>

#include "common/blocking_queue.h"

namespace morvanta {

class EventLoop {
 public:
  void post(std::function<void()> fn);
  // Runs posted functions on the calling thread until quit; answers the exit code.
  int run();
  // Functions still queued are dropped.
  void quit(int code);

 private:
  BlockingQueue<std::function<void()>> queue_;
  std::atomic<int> exit_code_{0};
};

}  // namespace morvanta
