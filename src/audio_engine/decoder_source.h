#pragma once
// Decodes an audio file with FFmpeg into interleaved 32-bit float samples.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "audio_engine/sample_source.h"

namespace morvanta {

class DecoderSource final : public SampleSource {
 public:
  // Opens a regular file (never waiting in the open), probes it (the extension helps the
  // probe and confirms a weak detection), picks the first audio track with a codec and
  // decodes the first block; damaged packets are skipped. Errors:
  //   "Failed to open audio file: {}" ("not a regular file" among them),
  //   "Unsupported audio container: {}",
  //   "No playable audio track found", "Unsupported audio codec: {}",
  //   "Unsupported sample rate: {} Hz (at most 768000 Hz)",
  //   "Unsupported channel count: {} (at most 32)",
  //   "Decode error: {}", "Audio file contains no decodable frames"
  static tl::expected<std::unique_ptr<DecoderSource>, std::string> open(const std::filesystem::path& path);
  // The same for a file's bytes held in memory, which must outlive the source; the name
  // only helps the probe.
  static tl::expected<std::unique_ptr<DecoderSource>, std::string> open_bytes(std::span<const std::uint8_t> bytes,
                                                                              const std::string& name_hint);
  ~DecoderSource() override;

  std::size_t read(std::span<float> out) override;
  std::uint16_t channels() const override { return channels_; }
  std::uint32_t sample_rate() const override { return sampleRate_; }
  std::optional<std::chrono::nanoseconds> total_duration() const override { return totalDuration_; }
  tl::expected<void, std::string> seek(std::chrono::milliseconds position) override;
  std::optional<std::string> failure() const override { return failure_; }

  struct Ffmpeg;  // the FFmpeg objects, owned

 private:
  explicit DecoderSource(std::unique_ptr<Ffmpeg> ffmpeg);

  using ReadPacket = int (*)(void* opaque, std::uint8_t* buf, int size);
  using SeekStream = std::int64_t (*)(void* opaque, std::int64_t offset, int whence);
  // Probes and opens what the two functions read from `opaque`.
  static tl::expected<std::unique_ptr<DecoderSource>, std::string> open_stream(std::unique_ptr<Ffmpeg> ffmpeg,
                                                                               void* opaque, ReadPacket read,
                                                                               SeekStream seek, const char* name_hint);

  // The frames of the stream that are real audio, counted from its first decoded frame
  // including any priming: [begin, end).
  struct Trim {
    std::uint64_t begin = 0, end = 0;
  };
  // Narrows the block to the frames inside the trim; false when none of it is.
  bool keep_declared_part(int channels, int rate);

  enum class Refill { Block, End };
  // Decodes the next block into the buffer; an error text is a decode failure.
  tl::expected<Refill, std::string> decode_next_buffer();

  std::unique_ptr<Ffmpeg> ffmpeg_;
  std::size_t blockLength_ = 0;  // samples of the current block, channels interleaved
  std::size_t position_ = 0;    // the next sample of the block
  std::optional<std::chrono::nanoseconds> totalDuration_;
  std::uint32_t sampleRate_ = 8000;
  std::uint16_t channels_ = 1;
  bool ended_ = false;
  std::optional<Trim> trim_;
  bool ended_by_trim_ = false;  // a block began past the trim's end
  std::optional<std::string> failure_;
};

// "{} (os error {})" as the system describes errno.
std::string os_error_text(int error_number);

}  // namespace morvanta
