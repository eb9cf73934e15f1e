/*
 * Clamped gains are stored under the mutex before the generation rises, so whoever sees the new
 * number finds them.
 */
#include "eq/eq_settings.h"

#include <algorithm>

namespace morvanta {

void EqSettings::store_gains(const EqGains& next) const {
  {
    std::lock_guard lock(gains->mutex);
    for (std::size_t i = 0; i < kEqBandCount; ++i) gains->gains[i] = std::clamp(next[i], -kEqMaxGainDb, kEqMaxGainDb);
  }
  generation->fetch_add(1);
}

}  // namespace morvanta
