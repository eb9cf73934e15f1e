/*
 * Runs queued functions until quit, which stores the code before the close that lets run return
 * it.
 */
#include "shell/event_loop.h"

namespace morvanta {

void EventLoop::post(std::function<void()> fn) { queue_.push(std::move(fn)); }

int EventLoop::run() {
  while (auto fn = queue_.pop()) (*fn)();
  return exit_code_;
}

void EventLoop::quit(int code) {
  exit_code_ = code;
  queue_.close_and_clear();
}

}  // namespace morvanta
