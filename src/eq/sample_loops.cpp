/*
 * Multiplies packed samples by one factor, turning integers into floats on the way; the public
 * functions are one template applied to different sample types.
 */
#include "eq/sample_loops.h"

namespace morvanta {

namespace {

constexpr std::size_t kBlock = 8;

template <class Sample>
void convert(const Sample* in, float* out, std::size_t count, float scale) {
  std::size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    // The whole block is computed before any of it is written, so in-place use stays correct and
    // the compiler can vectorise each loop without proving that `in` and `out` are apart.
    float block[kBlock];
    for (std::size_t k = 0; k < kBlock; ++k) block[k] = static_cast<float>(in[i + k]) * scale;
    for (std::size_t k = 0; k < kBlock; ++k) out[i + k] = block[k];
  }
  for (; i < count; ++i) out[i] = static_cast<float>(in[i]) * scale;
}

}  // namespace

void scale_samples(const float* in, float* out, std::size_t count, float gain) { convert(in, out, count, gain); }

void samples_to_float(const std::int16_t* in, float* out, std::size_t count, float scale) {
  convert(in, out, count, scale);
}
void samples_to_float(const std::int32_t* in, float* out, std::size_t count, float scale) {
  convert(in, out, count, scale);
}
void samples_to_float(const float* in, float* out, std::size_t count, float scale) { convert(in, out, count, scale); }

}  // namespace morvanta
