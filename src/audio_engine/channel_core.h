#pragma once
// What a channel's senders and its receiver share.

#include <atomic>
#include <cstddef>
#include <string>

#include "common/blocking_queue.h"

namespace morvanta::detail {

// The queue closes for good when the last sender or the receiver goes.
template <class T>
struct ChannelCore {
  BlockingQueue<T> queue;
  std::atomic<std::size_t> senders = 0;
  // Why the receiver stopped, when it said so; written before the queue closes, read by a
  // sender only after its push found the queue closed (the queue's lock orders the two).
  std::string closedBecause;
};

}  // namespace morvanta::detail
