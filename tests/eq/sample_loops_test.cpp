/*
 * Compares samples_to_float and scale_samples with the same sum done one sample at a time, asking
 * for exact equality rather than a tolerance.
 */
#include "eq/sample_loops.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace morvanta {
namespace {

// Every length from empty to past two blocks: the blocks and the tail after them.
TEST(SampleLoops, EveryLengthMatchesTheOneSampleFormula) {
  for (std::size_t count = 0; count <= 19; ++count) {
    std::vector<std::int16_t> shorts(count);
    std::vector<std::int32_t> ints(count);
    std::vector<float> floats(count);
    for (std::size_t i = 0; i < count; ++i) {
      // Odd places start near the lowest value and even ones near the highest: 32767, -31768,
      // 30769 and so on.
      shorts[i] = static_cast<std::int16_t>(i % 2 ? -32768 + 1000 * i : 32767 - 999 * i);
      // Most of these need more bits than a float holds, so the conversion rounds: 2147483647
      // becomes 2^31 and scales to exactly 1.0.
      ints[i] = static_cast<std::int32_t>(i % 2 ? -2147483647 + 65536 * i : 2147483647 - 77777 * i);
      floats[i] = 0.1f * static_cast<float>(i) - 0.9f;
    }
    std::vector<float> out(count + 1, 7.0f);  // the slot past the end stays untouched
    // The scale is a power of two, so multiplying by it equals the division expected below, bit
    // for bit.
    samples_to_float(shorts.data(), out.data(), count, 1.0f / (1 << 15));
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(out[i], shorts[i] / 32768.0f) << count << " shorts, " << i;
    samples_to_float(ints.data(), out.data(), count, 1.0f / (1U << 31));
    for (std::size_t i = 0; i < count; ++i)
      ASSERT_EQ(out[i], static_cast<float>(ints[i]) * (1.0f / (1U << 31))) << count << " ints, " << i;
    scale_samples(floats.data(), out.data(), count, 0.85f);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(out[i], floats[i] * 0.85f) << count << " floats, " << i;
    EXPECT_EQ(out[count], 7.0f) << count;
    scale_samples(floats.data(), floats.data(), count, 0.5f);  // in place
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(floats[i], (0.1f * static_cast<float>(i) - 0.9f) * 0.5f);
  }
}

}  // namespace
}  // namespace morvanta
