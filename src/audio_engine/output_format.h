#pragma once

#include <cstdint>

namespace morvanta {

// What the device plays: interleaved 32-bit floats at this rate and channel count.
struct OutputFormat {
  std::uint32_t sampleRate = 48000;
  std::uint16_t channels = 2;
  bool operator==(const OutputFormat&) const = default;
};

}  // namespace morvanta
