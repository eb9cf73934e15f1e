#include "common/task_pool.h"

namespace morvanta {

TaskPool::TaskPool(std::size_t workers) {
  for (std::size_t i = 0; i < workers; ++i)
    workers_.emplace_back([this] {
      while (auto task = tasks_.pop()) (*task)();
    });
}

TaskPool::~TaskPool() {
  tasks_.close();
  for (auto& t : workers_) t.join();
}

void TaskPool::spawn(std::function<void()> task) { tasks_.push(std::move(task)); }

}  // namespace morvanta
