#pragma once
// The real output: PortAudio on the default device, pulled from PortAudio's callback.

#include <memory>
#include <string>

#include <tl/expected.hpp>

#include "audio_engine/audio_output.h"

namespace morvanta {

// Opens the default output device with its default rate (stereo, or mono on a mono
// device); when that fails, the first other device that opens. The first error stands.
tl::expected<std::unique_ptr<AudioOutput>, std::string> open_portaudio_output();

}  // namespace morvanta
