#pragma once
// An unbounded first-in-first-out channel with many senders and one receiver.
// The channel closes for the receiver when the last sender goes, and for the senders
// when the receiver goes.

#include <memory>
#include <utility>

#include "audio_engine/channel_core.h"
#include "audio_engine/channel_receiver.h"
#include "audio_engine/channel_sender.h"

namespace morvanta {

template <class T>
std::pair<ChannelSender<T>, ChannelReceiver<T>> make_channel() {
  auto core = std::make_shared<detail::ChannelCore<T>>();
  return {ChannelSender<T>(core), ChannelReceiver<T>(core)};
}

}  // namespace morvanta
