/*
 * Runs queued tasks on a fixed set of threads, which loop until pop returns nothing. Exceptions
 * are caught around the task, since one leaving a thread's function would end the process.
 */
#include "common/task_pool.h"

#include <exception>

#include "common/warning_log.h"

namespace morvanta {
namespace {

// One failed task costs only itself.
void run_task(const std::function<void()>& task) {
  try {
    task();
  } catch (const std::exception& e) {
    warn_once("common", "a task failed", e.what());
  } catch (...) {
    warn_once("common", "a task failed", "unknown exception");
  }
}

}  // namespace

TaskPool::TaskPool(std::size_t workers) {
  for (std::size_t i = 0; i < workers; ++i)
    workers_.emplace_back([this] {
      while (auto task = tasks_.pop()) run_task(*task);
    });
}

TaskPool::~TaskPool() {
  // Must precede the joins, because workers leave their loop only when pop comes back empty.
  tasks_.close();
  for (auto& t : workers_) t.join();
}

void TaskPool::spawn(std::function<void()> task) { tasks_.push(std::move(task)); }

}  // namespace morvanta
