#pragma once
// The receiving end of a channel: the one reader of its messages.

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "audio_engine/channel_core.h"

namespace morvanta {

template <class T>
class ChannelSender;

// What a wait on the receiver gives.
struct ChannelTimeout {};
struct ChannelDisconnected {};

template <class T>
class ChannelReceiver {
 public:
  using Received = std::variant<T, ChannelTimeout, ChannelDisconnected>;

  ChannelReceiver(ChannelReceiver&&) noexcept = default;
  ChannelReceiver& operator=(ChannelReceiver&&) noexcept = default;
  ChannelReceiver(const ChannelReceiver&) = delete;
  ChannelReceiver& operator=(const ChannelReceiver&) = delete;
  ~ChannelReceiver() {
    if (core_) core_->queue.close_and_clear();
  }

  // Stops receiving for good: every later send fails with `reason` instead of the
  // closed-channel text, so senders learn why.
  void close_because(std::string reason) {
    core_->closedBecause = std::move(reason);
    core_->queue.close_and_clear();
  }

  // The next message, waiting until the deadline. Messages still queued are given
  // out before the disconnection is reported.
  Received receive_until(std::chrono::steady_clock::time_point deadline) {
    auto message = core_->queue.pop_until(deadline);
    if (message) return Received(std::in_place_index<0>, std::move(*message));
    if (message.error() == QueueEnd::Closed) return ChannelDisconnected{};
    return ChannelTimeout{};
  }

 private:
  template <class U>
  friend std::pair<ChannelSender<U>, ChannelReceiver<U>> make_channel();

  explicit ChannelReceiver(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) {}

  std::shared_ptr<detail::ChannelCore<T>> core_;
};

}  // namespace morvanta
