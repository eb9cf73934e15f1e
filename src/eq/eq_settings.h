#pragma once
// The equaliser settings shared between the playback commands and the engine: the
// gains and the bit-perfect switch.

#include <atomic>
#include <memory>

#include "eq/shared_eq_gains.h"

namespace morvanta {

struct EqSettings {
  std::shared_ptr<SharedEqGains> gains = std::make_shared<SharedEqGains>();
  std::shared_ptr<std::atomic<bool>> bitPerfect = std::make_shared<std::atomic<bool>>(false);

  void store_gains(const EqGains& next) const { gains->store(next); }
};

}  // namespace morvanta
