#pragma once
// Audio files made at test time with ffmpeg, and doubles that record the events the
// engine and the commands emit.

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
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

inline json::Value parse_payload(const RecordedEvent& e) { return *json::parse(e.payload); }

}  // namespace morvanta::test_support
