#pragma once
// Audio files made at test time with ffmpeg, and doubles that record the events the
// engine and the commands emit.

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/json_value.h"
#include "event_log.h"
#include "recording_app.h"
#include "recording_listener.h"

namespace morvanta::test_support {

// A sine of `seconds` written by ffmpeg with the given output options (codec, format).
inline bool make_sine(const std::filesystem::path& file, double seconds, int rate, int channels,
                      const std::string& options = "") {
  std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i 'sine=frequency=440:sample_rate=" +
                        std::to_string(rate) + ":duration=" + std::to_string(seconds) + "' -ac " +
                        std::to_string(channels) + " " + options + " '" + file.string() + "'";
  return std::system(command.c_str()) == 0;
}

// A 44.1 kHz stereo 16-bit FLAC of seeded white noise (no stretch of it looks like
// another) that ends in 100 ms of a steady 3 kHz tone.
inline bool make_noise_ending_in_tone(const std::filesystem::path& file, int seed, double noiseSeconds) {
  const std::string command =
      "ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i 'anoisesrc=color=white:amplitude=0.2:seed=" +
      std::to_string(seed) + ":sample_rate=44100:duration=" + std::to_string(noiseSeconds) +
      "' -f lavfi -i 'sine=frequency=3000:sample_rate=44100:duration=0.1' -filter_complex "
      "'[0][1]concat=n=2:v=0:a=1,aformat=channel_layouts=stereo' -c:a flac -sample_fmt s16 '" + file.string() + "'";
  return std::system(command.c_str()) == 0;
}

// The file decoded by ffmpeg into raw 16-bit stereo at 44.1 kHz.
inline bool decode_to_s16le(const std::filesystem::path& file, const std::filesystem::path& raw) {
  const std::string command = "ffmpeg -hide_banner -loglevel error -nostdin -y -i '" + file.string() +
                              "' -f s16le -ac 2 -ar 44100 '" + raw.string() + "'";
  return std::system(command.c_str()) == 0;
}

// A 16-bit PCM WAV whose header declares any rate and channel count, with a little data.
inline void write_wav_header(const std::filesystem::path& path, std::uint32_t rate, std::uint16_t channels) {
  std::string wav;
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i)); };
  auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; ++i) wav += static_cast<char>(v >> (8 * i)); };
  const std::uint16_t blockAlign = static_cast<std::uint16_t>(2 * channels);
  const std::uint32_t dataBytes = 64u * blockAlign;
  wav += "RIFF";
  u32(36 + dataBytes);
  wav += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(rate);
  u32(rate * blockAlign);
  u16(blockAlign);
  u16(16);
  wav += "data";
  u32(dataBytes);
  wav += std::string(dataBytes, '\x10');
  std::ofstream(path, std::ios::binary) << wav;
}

inline json::Value parse_payload(const RecordedEvent& e) { return *json::parse(e.payload); }

}  // namespace morvanta::test_support
