/*
 * Checks how BlockingQueue ends a wait: with an item, at the deadline, or because the queue was
 * closed. Closing leaves queued items to be popped first, while close_and_clear drops them.
 */
#include <gtest/gtest.h>

#include <thread>

#include "common/blocking_queue.h"

using namespace morvanta;
using namespace std::chrono_literals;

TEST(BlockingQueue, CloseKeepsQueuedItemsForTheConsumerAndRefusesNewOnes) {
  BlockingQueue<int> queue;
  EXPECT_TRUE(queue.push(1));
  EXPECT_TRUE(queue.push(2));
  queue.close();
  EXPECT_FALSE(queue.push(3));
  EXPECT_EQ(queue.pop(), 1);
  // The deadline has already come, yet an item that is queued is still handed out.
  EXPECT_EQ(queue.pop_until(std::chrono::steady_clock::now()), 2);
  EXPECT_EQ(queue.pop(), std::nullopt);
  // A closed, empty queue must answer at once; waiting for the deadline would take an hour.
  EXPECT_EQ(queue.pop_until(std::chrono::steady_clock::now() + 1h).error(), QueueEnd::Closed);
}

TEST(BlockingQueue, CloseAndClearDropsQueuedItems) {
  BlockingQueue<std::shared_ptr<int>> queue;
  auto item = std::make_shared<int>(7);
  queue.push(item);
  queue.close_and_clear();
  // Checked while the queue still lives, so the clear itself released its copy.
  EXPECT_EQ(item.use_count(), 1);
  EXPECT_EQ(queue.pop(), std::nullopt);
}

TEST(BlockingQueue, WaitEndsByTimeoutOrWithAnItemFromAnotherThread) {
  BlockingQueue<int> queue;
  EXPECT_EQ(queue.pop_until(std::chrono::steady_clock::now() + 10ms).error(), QueueEnd::Timeout);
  std::thread producer([&] { queue.push(5); });
  EXPECT_EQ(queue.pop_until(std::chrono::steady_clock::now() + 10s), 5);
  producer.join();
  std::thread closer([&] { queue.close(); });
  EXPECT_EQ(queue.pop(), std::nullopt);  // woken by the close
  closer.join();
}
