/*
 * Counts free slots under one mutex: acquire takes one or waits, and a Slot's destructor gives it
 * back through release.
 */
#include "common/bounded_slots.h"

#include <chrono>

namespace morvanta {

namespace {
// How often a waiting caller asks its stop check.
constexpr auto kStopPoll = std::chrono::milliseconds(100);
}  // namespace

std::optional<BoundedSlots::Slot> BoundedSlots::acquire(const StopCheck& stop) {
  std::unique_lock lock(mutex_);
  while (free_ == 0) {
    if (stop_requested(stop)) return std::nullopt;
    freed_.wait_for(lock, kStopPoll);
  }
  // Asked even when a slot was free at once, so a caller already stopped takes none.
  if (stop_requested(stop)) return std::nullopt;
  --free_;
  return std::optional<Slot>(std::in_place, *this);
}

void BoundedSlots::release() {
  {
    std::lock_guard lock(mutex_);
    ++free_;
  }
  freed_.notify_one();
}

}  // namespace morvanta
