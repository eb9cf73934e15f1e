#pragma once
// Waiting in a test for a condition, never for a moment.

#include <chrono>
#include <thread>

namespace morvanta::test_support {

// True once `condition` holds, checked every few milliseconds until a generous bound passes,
// which only a fault reaches.
template <class Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace morvanta::test_support
