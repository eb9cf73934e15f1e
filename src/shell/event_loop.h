#pragma once
// The headless front door's event loop: one thread runs posted functions in order.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace morvanta {

class EventLoop {
 public:
  void post(std::function<void()> fn);
  // Runs posted functions on the calling thread until quit; answers the exit code.
  int run();
  void quit(int code);

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool quitting_ = false;
  int exit_code_ = 0;
};

}  // namespace morvanta
