#pragma once
// One run per key at a time: a caller that finds a run of its key under way waits for
// it and takes its result instead of starting a second one. The run works on a thread
// of its own, so every caller, the one that started it included, only waits: a caller
// whose stop check turns true leaves with `stopped()`, and the run is told to stop once
// no caller still attached to it wants its result.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "common/stop_check.h"

namespace morvanta {

template <class Key, class Result>
class SingleFlight {
 public:
  // Owns everything it uses but the object it belongs to: its callers may be gone
  // before it ends.
  using Work = std::function<Result(const StopCheck& runStop)>;

  SingleFlight() = default;
  SingleFlight(const SingleFlight&) = delete;
  SingleFlight& operator=(const SingleFlight&) = delete;
  // Tells every run to stop and waits for them to end.
  ~SingleFlight() {
    std::unique_lock lock(mutex_);
    closing_ = true;
    idle_.wait(lock, [&] { return working_ == 0; });
  }

  Result run(const Key& key, const StopCheck& stop, Work work, const std::function<Result()>& stopped) {
    std::unique_lock lock(mutex_);
    auto it = runs_.find(key);
    if (it == runs_.end()) {
      auto shared = std::make_shared<Run>();
      // Attached before the run starts, so that it never finds itself unwanted at once.
      shared->callers.push_back(&stop);
      runs_.emplace(key, shared);
      ++working_;
      lock.unlock();
      start(key, shared, std::move(work));
      lock.lock();
      return wait_for(lock, shared, stop, stopped, true);
    }
    return wait_for(lock, it->second, stop, stopped, false);
  }

  // Callers attached to the run of this key (for tests).
  std::size_t callers(const Key& key) const {
    std::lock_guard lock(mutex_);
    auto it = runs_.find(key);
    return it == runs_.end() ? 0 : it->second->callers.size();
  }

 private:
  struct Run {
    std::vector<const StopCheck*> callers;
    std::condition_variable done;
    bool finished = false;
    std::optional<Result> result;  // none when the run threw
  };

  void start(const Key& key, const std::shared_ptr<Run>& shared, Work work) {
    auto body = [this, key, shared, work = std::move(work)] {
      // Asked by the run: true once no caller wants its result any more.
      StopCheck runStop = [this, shared] {
        std::lock_guard check(mutex_);
        if (closing_) return true;
        for (const StopCheck* caller : shared->callers)
          if (!stop_requested(*caller)) return false;
        return true;
      };
      std::optional<Result> result;
      try {
        result = work(runStop);
      } catch (...) {
        // Its callers answer stopped().
      }
      // The entry goes before the result is published: a caller arriving after this
      // run starts its own.
      std::lock_guard done(mutex_);
      runs_.erase(key);
      shared->result = std::move(result);
      shared->finished = true;
      shared->done.notify_all();
      --working_;
      idle_.notify_all();
    };
    try {
      std::thread(body).detach();
    } catch (const std::system_error&) {
      // No thread to be had: the caller runs it and waits for it to end.
      body();
    }
  }

  Result wait_for(std::unique_lock<std::mutex>& lock, std::shared_ptr<Run> shared, const StopCheck& stop,
                  const std::function<Result()>& stopped, bool attached) {
    if (!attached) shared->callers.push_back(&stop);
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
  std::condition_variable idle_;
  std::map<Key, std::shared_ptr<Run>> runs_;
  std::size_t working_ = 0;
  bool closing_ = false;
};

}  // namespace morvanta
