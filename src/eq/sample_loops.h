#pragma once
// The per-sample loops of the playing path, written in whole blocks of eight so that
// the compiler turns them into vector code at the build's usual optimisation.

#include <cstddef>
#include <cstdint>

namespace morvanta {

// out[i] = in[i] * gain; `in` and `out` may be the same memory, or apart.
void scale_samples(const float* in, float* out, std::size_t count, float gain);

// out[i] = float(in[i]) * scale, for packed integer or float samples.
void samples_to_float(const std::int16_t* in, float* out, std::size_t count, float scale);
void samples_to_float(const std::int32_t* in, float* out, std::size_t count, float scale);
void samples_to_float(const float* in, float* out, std::size_t count, float scale);

}  // namespace morvanta
