#pragma once
// One run per key at a time: a caller that finds a run of its key under way waits for
// it and takes its result instead of starting a second one. Every caller brings a
// stop check: a waiting caller that stops leaves with `stopped()`, and the run itself
// is told to stop once every caller still attached to it has stopped.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/stop_check.h"

namespace morvanta {

template <class Key, class Result>
class SingleFlight {
 public:
  using Work = std::function<Result(const StopCheck& runStop)>;

  Result run(const Key& key, const StopCheck& stop, const Work& work, const std::function<Result()>& stopped) {
    std::unique_lock lock(mutex_);
    if (auto it = runs_.find(key); it != runs_.end()) return wait_for(lock, it->second, stop, stopped);
    auto shared = std::make_shared<Run>();
    shared->callers.push_back(&stop);
    runs_.emplace(key, shared);
    lock.unlock();

    // Asked by the run: true once no caller wants its result any more.
    StopCheck runStop = [this, shared] {
      std::lock_guard check(mutex_);
      for (const StopCheck* caller : shared->callers)
        if (!stop_requested(*caller)) return false;
      return true;
    };
    // The entry goes before the result is published: a caller arriving after this run
    // starts its own.
    auto finish = [&](std::optional<Result> result) {
      std::lock_guard done(mutex_);
      runs_.erase(key);
      shared->result = std::move(result);
      shared->finished = true;
      shared->done.notify_all();
    };
    try {
      Result result = work(runStop);
      finish(result);
      return result;
    } catch (...) {
      finish(std::nullopt);
      throw;
    }
  }

  // Callers waiting on the run of this key (for tests).
  std::size_t sharers(const Key& key) const {
    std::lock_guard lock(mutex_);
    auto it = runs_.find(key);
    return it == runs_.end() ? 0 : it->second->callers.size() - 1;
  }

 private:
  struct Run {
    std::vector<const StopCheck*> callers;  // the one running it first, then those waiting
    std::condition_variable done;
    bool finished = false;
    std::optional<Result> result;  // none when the run threw
  };

  Result wait_for(std::unique_lock<std::mutex>& lock, std::shared_ptr<Run> shared, const StopCheck& stop,
                  const std::function<Result()>& stopped) {
    shared->callers.push_back(&stop);
    auto leave = [&] { std::erase(shared->callers, &stop); };
    while (!shared->finished) {
      if (stop_requested(stop)) {
        leave();
        return stopped();
      }
      shared->done.wait_for(lock, std::chrono::milliseconds(100));
    }
    leave();
    if (!shared->result) return stopped();
    return *shared->result;
  }

  mutable std::mutex mutex_;
  std::map<Key, std::shared_ptr<Run>> runs_;
};

}  // namespace morvanta
