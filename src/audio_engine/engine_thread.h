#pragma once
// The audio engine thread: opens the output and runs the engine's loop on it, waiting
// for commands between the loop's ticks and ring fills.

#include <functional>
#include <memory>
#include <string>

#include <tl/expected.hpp>

#include "audio_engine/audio_engine.h"
#include "audio_engine/audio_output.h"
#include "audio_engine/engine_loop.h"
#include "db/database.h"

namespace morvanta {

// Opens the output the engine thread plays through; the error is the output's text.
using OutputOpener = std::function<tl::expected<std::unique_ptr<AudioOutput>, std::string>()>;

inline constexpr const char* kNoAudioOutputText =
    "No audio output: could not open the default output device (is PulseAudio or PipeWire running?)";

// The thread's body: opens the output, then runs until every sender is gone. With no
// usable output it logs the output's error, sets the no-output text as the state's error
// and ends, closing the channel with that text, which every later send answers.
void run_audio_engine(AudioCommandReceiver receiver, const OutputOpener& open_output, EngineContext context);

// Builds the channel and the shared values, starts the engine thread and answers the
// handle; "failed to spawn thread" when the thread cannot start.
tl::expected<std::shared_ptr<AudioEngine>, std::string> start_audio_engine(std::shared_ptr<EngineListener> listener,
                                                                           std::shared_ptr<Database> db,
                                                                           OutputOpener open_output,
                                                                           OutputStopDelays outputStops = {});

}  // namespace morvanta
