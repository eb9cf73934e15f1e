#pragma once
// An unbounded first-in-first-out channel with many senders and one receiver.
// The channel closes for the receiver when the last sender goes, and for the senders
// when the receiver goes.

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include <tl/expected.hpp>

#include "common/blocking_queue.h"

namespace morvanta {

inline constexpr const char* kClosedChannelText = "sending on a closed channel";

template <class T>
class ChannelSender;
template <class T>
class ChannelReceiver;

namespace detail {

// The queue closes for good when the last sender or the receiver goes.
template <class T>
struct ChannelCore {
  BlockingQueue<T> queue;
  std::atomic<std::size_t> senders = 0;
};

}  // namespace detail

template <class T>
class ChannelSender {
 public:
  ChannelSender(const ChannelSender& other) : core_(other.core_) { add_sender(); }
  ChannelSender(ChannelSender&& other) noexcept : core_(std::move(other.core_)) {}
  ChannelSender& operator=(ChannelSender other) noexcept {
    std::swap(core_, other.core_);
    return *this;
  }
  ~ChannelSender() { release(); }

  // Fails with "sending on a closed channel" once the receiver has gone.
  tl::expected<void, std::string> send(T message) const {
    if (!core_->queue.push(std::move(message))) return tl::unexpected(std::string(kClosedChannelText));
    return {};
  }

 private:
  template <class U>
  friend std::pair<ChannelSender<U>, ChannelReceiver<U>> make_channel();

  explicit ChannelSender(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) { add_sender(); }

  void add_sender() { ++core_->senders; }
  void release() {
    if (!core_) return;
    if (--core_->senders == 0) core_->queue.close();
    core_.reset();
  }

  std::shared_ptr<detail::ChannelCore<T>> core_;
};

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

template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> make_channel() {
  auto core = std::make_shared<detail::ChannelCore<T>>();
  return {ChannelSender<T>(core), ChannelReceiver<T>(core)};
}

}  // namespace morvanta
