/*
 * Checks the channel made by `make_channel`: values arrive in order, and a receive ends with a
 * value, a timeout or a disconnect. Senders can be copied, and the channel counts as disconnected
 * only when the last copy is gone.
 */
#include "audio_engine/command_channel.h"

#include <thread>

#include <gtest/gtest.h>

namespace morvanta {
namespace {

using namespace std::chrono_literals;

std::chrono::steady_clock::time_point soon() { return std::chrono::steady_clock::now() + 20ms; }

TEST(CommandChannel, KeepsOrderAndReportsTimeout) {
  auto [sender, receiver] = make_channel<int>();
  ASSERT_TRUE(sender.send(1));
  ASSERT_TRUE(sender.send(2));
  EXPECT_EQ(std::get<int>(receiver.receive_until(soon())), 1);
  EXPECT_EQ(std::get<int>(receiver.receive_until(soon())), 2);
  // The sender is still alive, so an empty queue means a timeout and not a disconnect.
  EXPECT_TRUE(std::holds_alternative<ChannelTimeout>(receiver.receive_until(soon())));
}

TEST(CommandChannel, DisconnectsAfterLastSenderButDeliversQueuedFirst) {
  auto [sender, receiver] = make_channel<int>();
  {
    auto copy = sender;
    ASSERT_TRUE(copy.send(7));
    { auto gone = std::move(sender); }
    // The original sender is gone but `copy` still holds the channel open.
    EXPECT_EQ(std::get<int>(receiver.receive_until(soon())), 7);
    EXPECT_TRUE(std::holds_alternative<ChannelTimeout>(receiver.receive_until(soon())));
  }
  // The deadline is 10 s away, so a disconnect has to end the wait by itself.
  EXPECT_TRUE(std::holds_alternative<ChannelDisconnected>(receiver.receive_until(soon() + 10s)));
}

TEST(CommandChannel, SendFailsOnceReceiverIsGone) {
  auto [sender, receiver] = make_channel<int>();
  { auto gone = std::move(receiver); }
  auto sent = sender.send(1);
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), "sending on a closed channel");
}

TEST(CommandChannel, WakesWaitingReceiverFromAnotherThread) {
  auto [sender, receiver] = make_channel<int>();
  // The thread owns the only sender, which may be gone before the value is read; the queued 5 must
  // still arrive.
  std::thread t([s = std::move(sender)] { (void)s.send(5); });
  auto got = receiver.receive_until(std::chrono::steady_clock::now() + 10s);
  t.join();
  EXPECT_EQ(std::get<int>(got), 5);
}

}  // namespace
}  // namespace morvanta
