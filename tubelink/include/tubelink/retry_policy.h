#pragma once
// Which failed requests are tried again, and after how long.

#include <cstdint>

#include "tubelink/error.h"
#include "tubelink/random_source.h"

namespace tubelink {

// Rate limits, server errors, unreadable answers and "try again" are worth another attempt.
bool is_retryable_error(const TubeLinkError& error);

// Back-off after the failed attempt with this index (0 for the first), in milliseconds.
std::uint32_t retry_delay_ms(std::uint32_t attempt, const RandomSource& random);
std::uint32_t retry_delay_ms(std::uint32_t attempt);

}  // namespace tubelink
