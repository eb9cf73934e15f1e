#pragma once
// A source of interleaved 32-bit float samples, read in runs that never cross a
// block whose channel count or sample rate differs from the one reported.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <tl/expected.hpp>

namespace morvanta {

class SampleSource {
 public:
  virtual ~SampleSource() = default;

  // Fills `out` from the current block (refilling it first when used up) and answers
  // the count written; 0 means the source has ended. A request of whole frames gets
  // whole frames.
  virtual std::size_t read(std::span<float> out) = 0;
  virtual std::uint16_t channels() const = 0;
  virtual std::uint32_t sample_rate() const = 0;
  virtual std::optional<std::chrono::nanoseconds> total_duration() const = 0;
  // The next sample read comes from the first block at or before the position.
  virtual tl::expected<void, std::string> seek(std::chrono::milliseconds position) = 0;
  // Why the source ended early (a decode failure in mid-track); none for a normal end.
  virtual std::optional<std::string> failure() const { return std::nullopt; }
};

}  // namespace morvanta
