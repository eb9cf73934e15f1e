/*
 * Guards one shared pointer with a mutex; get() copies it under the lock and gives null before
 * registration.
 */
#include "app/managed_state.h"

namespace morvanta {

bool ManagedState::manage(std::shared_ptr<const AppState> state) {
  std::lock_guard lock(mutex_);
  if (state_) return false;
  state_ = std::move(state);
  return true;
}

std::shared_ptr<const AppState> ManagedState::get() const {
  std::lock_guard lock(mutex_);
  return state_;
}

}  // namespace morvanta
