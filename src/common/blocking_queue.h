#pragma once
// A first-in-first-out queue between threads that a consumer waits on, and that can be
// closed: a closed queue takes nothing more, and its consumers are woken.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include <tl/expected.hpp>

namespace morvanta {

// Why a wait ended without an item.
enum class QueueEnd { Timeout, Closed };

template <class T>
class BlockingQueue {
 public:
  // False once the queue is closed; the item is then dropped.
  bool push(T item) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) return false;
      items_.push_back(std::move(item));
    }
    wake_.notify_one();
    return true;
  }

  // The next item, waiting for one; none once the queue is closed and empty.
  std::optional<T> pop() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [&] { return closed_ || !items_.empty(); });
    return take_front();
  }

  // The next item, waiting until the deadline. Items queued before the close are still
  // given out; then the wait ends as Closed.
  template <class Clock, class Duration>
  tl::expected<T, QueueEnd> pop_until(std::chrono::time_point<Clock, Duration> deadline) {
    std::unique_lock lock(mutex_);
    wake_.wait_until(lock, deadline, [&] { return closed_ || !items_.empty(); });
    if (auto item = take_front()) return std::move(*item);
    return tl::unexpected(closed_ ? QueueEnd::Closed : QueueEnd::Timeout);
  }

  // Items already queued stay for the consumers.
  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    wake_.notify_all();
  }

  // Items already queued are dropped (destroyed outside the lock).
  void close_and_clear() {
    std::deque<T> dropped;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      dropped.swap(items_);
    }
    wake_.notify_all();
  }

  bool closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
  }

 private:
  std::optional<T> take_front() {
    if (items_.empty()) return std::nullopt;
    std::optional<T> item(std::move(items_.front()));
    items_.pop_front();
    return item;
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<T> items_;
  bool closed_ = false;
};

}  // namespace morvanta
