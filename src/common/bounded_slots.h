#pragma once
// A fixed number of turns for one kind of heavy work: a caller holds a slot while it
// works, waits while all are taken, and gives up its wait when its stop check says so.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <utility>

#include "common/stop_check.h"

namespace morvanta {

class BoundedSlots {
 public:
  explicit BoundedSlots(std::size_t count) : free_(count) {}
  BoundedSlots(const BoundedSlots&) = delete;
  BoundedSlots& operator=(const BoundedSlots&) = delete;

  // Gives its slot back when it goes.
  class Slot {
   public:
    explicit Slot(BoundedSlots& owner) : owner_(&owner) {}
    Slot(Slot&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
    Slot& operator=(Slot&&) = delete;
    ~Slot() {
      if (owner_) owner_->release();
    }

   private:
    BoundedSlots* owner_;
  };

  // A slot, or nothing when the stop check turned true before one was free.
  std::optional<Slot> acquire(const StopCheck& stop);

  std::size_t free_slots() const {
    std::lock_guard lock(mutex_);
    return free_;
  }

 private:
  void release();

  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t free_;
};

}  // namespace morvanta
