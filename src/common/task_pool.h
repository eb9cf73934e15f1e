#pragma once
// A fixed pool of worker threads for the asynchronous commands and blocking I/O.

#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "common/blocking_queue.h"

namespace morvanta {

class TaskPool {
 public:
  explicit TaskPool(std::size_t workers);
  ~TaskPool();  // finishes queued tasks, then joins
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  // Runs the task on a worker, detached from the caller. An exception that escapes a task
  // is logged and ends only that task.
  void spawn(std::function<void()> task);

 private:
  BlockingQueue<std::function<void()>> tasks_;
  std::vector<std::thread> workers_;
};

}  // namespace morvanta
