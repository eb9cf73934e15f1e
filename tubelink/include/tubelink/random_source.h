#pragma once

#include <cstdint>
#include <functional>

namespace tubelink {

// Uniform integer in [0, bound). The program uses a per-thread generator; tests a fixed one.
using RandomSource = std::function<std::uint32_t(std::uint32_t bound)>;
RandomSource thread_random_source();

}  // namespace tubelink
