#pragma once
// The sending end of a channel; copies are further senders.

#include <memory>
#include <string>
#include <utility>

#include <tl/expected.hpp>

#include "audio_engine/channel_core.h"

namespace morvanta {

inline constexpr const char* kClosedChannelText = "sending on a closed channel";

template <class T>
class ChannelReceiver;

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

  // Fails with "sending on a closed channel" once the receiver has gone, or with the reason
  // the receiver gave when it closed.
  tl::expected<void, std::string> send(T message) const {
    if (core_->queue.push(std::move(message))) return {};
    return tl::unexpected(core_->closedBecause.empty() ? std::string(kClosedChannelText) : core_->closedBecause);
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

}  // namespace morvanta
