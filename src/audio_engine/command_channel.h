#pragma once
// An unbounded first-in-first-out channel with many senders and one receiver.
// The channel closes for the receiver when the last sender goes, and for the senders
// when the receiver goes.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include <tl/expected.hpp>

namespace morvanta {

inline constexpr const char* kClosedChannelText = "sending on a closed channel";

template <class T>
class ChannelSender;
template <class T>
class ChannelReceiver;

namespace detail {

template <class T>
struct ChannelCore {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<T> queue;
  std::size_t senders = 0;
  bool receiverAlive = true;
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
    {
      std::lock_guard lock(core_->mutex);
      if (!core_->receiverAlive) return tl::unexpected(std::string(kClosedChannelText));
      core_->queue.push_back(std::move(message));
    }
    core_->wake.notify_one();
    return {};
  }

 private:
  template <class U>
  friend std::pair<ChannelSender<U>, ChannelReceiver<U>> make_channel();

  explicit ChannelSender(std::shared_ptr<detail::ChannelCore<T>> core) : core_(std::move(core)) { add_sender(); }

  void add_sender() {
    std::lock_guard lock(core_->mutex);
    ++core_->senders;
  }
  void release() {
    if (!core_) return;
    {
      std::lock_guard lock(core_->mutex);
      --core_->senders;
    }
    core_->wake.notify_all();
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
    if (!core_) return;
    std::deque<T> dropped;
    std::lock_guard lock(core_->mutex);
    core_->receiverAlive = false;
    dropped.swap(core_->queue);
  }

  // The next message, waiting until the deadline. Messages still queued are given
  // out before the disconnection is reported.
  Received receive_until(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(core_->mutex);
    core_->wake.wait_until(lock, deadline, [&] { return !core_->queue.empty() || core_->senders == 0; });
    if (!core_->queue.empty()) {
      T message = std::move(core_->queue.front());
      core_->queue.pop_front();
      return Received(std::in_place_index<0>, std::move(message));
    }
    if (core_->senders == 0) return ChannelDisconnected{};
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
