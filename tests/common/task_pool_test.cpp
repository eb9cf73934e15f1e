/*
 * Checks that a task that throws, be it a standard exception or a plain int, does not stop later
 * tasks from running.
 */
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "common/task_pool.h"

using namespace morvanta;

TEST(TaskPool, AnEscapingExceptionEndsOnlyItsTask) {
  // Declared outside the block because the last task holds a reference to it and the pool must end
  // first.
  std::promise<int> after;
  {
    TaskPool pool(1);
    pool.spawn([] { throw std::runtime_error("boom"); });
    pool.spawn([] { throw 42; });
    pool.spawn([&after] { after.set_value(7); });
  }
  EXPECT_EQ(after.get_future().get(), 7);
}
