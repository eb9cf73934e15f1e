#pragma once
// One run per key at a time: a caller that finds a run of its key under way waits for
// it and takes its result instead of starting a second one.

#include <cstddef>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>

namespace morvanta {

template <class Key, class Result>
class SingleFlight {
 public:
  Result run(const Key& key, const std::function<Result()>& work) {
    std::unique_lock lock(mutex_);
    if (auto it = runs_.find(key); it != runs_.end()) {
      auto shared = it->second;
      ++shared->sharers;
      lock.unlock();
      return shared->result.get();
    }
    auto shared = std::make_shared<Run>();
    std::promise<Result> promise;
    shared->result = promise.get_future().share();
    runs_.emplace(key, shared);
    lock.unlock();

    // The entry goes before the result is published: a caller arriving after this run
    // starts its own.
    auto finish = [&] {
      std::lock_guard done(mutex_);
      runs_.erase(key);
    };
    try {
      Result result = work();
      finish();
      promise.set_value(result);
      return result;
    } catch (...) {
      finish();
      promise.set_exception(std::current_exception());
      throw;
    }
  }

  // Callers waiting on the run of this key (for tests).
  std::size_t sharers(const Key& key) const {
    std::lock_guard lock(mutex_);
    auto it = runs_.find(key);
    return it == runs_.end() ? 0 : it->second->sharers;
  }

 private:
  struct Run {
    std::shared_future<Result> result;
    std::size_t sharers = 0;
  };
  mutable std::mutex mutex_;
  std::map<Key, std::shared_ptr<Run>> runs_;
};

}  // namespace morvanta
