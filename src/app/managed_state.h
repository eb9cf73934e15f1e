#pragma once
// The slot through which every command but start_oauth_login reaches the app state.

#include <memory>
#include <mutex>

#include "app/app_state.h"

namespace morvanta {

// The shell's managed-state slot: the first state registered stays.
class ManagedState {
 public:
  // False when a state was already registered (the new one is dropped).
  bool manage(std::shared_ptr<const AppState> state);
  std::shared_ptr<const AppState> get() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const AppState> state_;
};

}  // namespace morvanta
