#pragma once
// What a channel's senders and its receiver share.

#include <atomic>
#include <cstddef>

#include "common/blocking_queue.h"

namespace morvanta::detail {

// The queue closes for good when the last sender or the receiver goes.
template <class T>
struct ChannelCore {
  BlockingQueue<T> queue;
  std::atomic<std::size_t> senders = 0;
};

}  // namespace morvanta::detail
