/*
 * Builds the engine's handle and runs its loop on a thread of its own. The starting function makes
 * a command channel and a playback state that the handle and the thread share, then moves the
 * receiving end into the thread. There the output is opened first, and each pass waits for a
 * command or the nearest deadline, applies what came, tops up the ring and stops a device that is
 * due.
 */
#include "audio_engine/engine_thread.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "audio_engine/command_channel.h"
#include "common/warning_log.h"

namespace morvanta {

namespace {

// A wait with nothing due; any command ends it.
constexpr std::chrono::hours kIdleWait{1};

}  // namespace

void run_audio_engine(AudioCommandReceiver receiver, const OutputOpener& open_output, EngineContext context) {
  auto output = open_output();
  if (!output) {
    // Without a sound server there is no device at all; the log adds the output's own text.
    warn_once("audio_engine", "no audio output",
              "could not open the default output device (is PulseAudio or PipeWire running?): " + output.error());
    context.state->update([&](PlaybackState& s) { s.error = kNoAudioOutputText; });
    receiver.close_because(kNoAudioOutputText);  // every later send answers why
    return;
  }
  // The loop keeps references to the output and its ring, so it is declared after `output` and
  // destroyed before it on return. `context` is moved from here on.
  EngineLoop loop(**output, std::move(context));
  using Clock = std::chrono::steady_clock;
  Clock::time_point nextTick = Clock::now() + kEngineTickInterval;
  for (;;) {
    // With no track loaded nothing is due but the next command and the idle device's stop.
    Clock::time_point deadline = loop.has_player() ? nextTick : Clock::now() + kIdleWait;
    // While a track plays, a wake every 20 ms only tops up the ring; with ticks 120 ms apart,
    // about five such wakes pass between two reports of the position.
    if (loop.wants_fill()) deadline = std::min(deadline, Clock::now() + kRingFillInterval);
    if (auto stop = loop.output_stop_due()) deadline = std::min(deadline, *stop);
    auto received = receiver.receive_until(deadline);
    if (std::holds_alternative<ChannelDisconnected>(received)) return;
    if (auto* command = std::get_if<AudioCommand>(&received)) {
      // A command that was ignored leaves `nextTick` as it was, so it cannot put off the regular
      // report.
      if (loop.handle(std::move(*command))) {
        loop.tick();
        nextTick = Clock::now() + kEngineTickInterval;
      }
    } else if (Clock::now() >= nextTick) {
      loop.tick();
      nextTick = Clock::now() + kEngineTickInterval;
    }
    loop.fill();
    loop.stop_output_when_due(Clock::now());
  }
}

tl::expected<std::shared_ptr<AudioEngine>, std::string> start_audio_engine(std::shared_ptr<EngineListener> listener,
                                                                           std::shared_ptr<Database> db,
                                                                           OutputOpener open_output,
                                                                           OutputStopDelays outputStops) {
  auto [sender, receiver] = make_channel<AudioCommand>();
  auto state = std::make_shared<SharedPlaybackState>();
  EqSettings eq;
  // `state` and `listener` are copied because the handle below needs them too; `db` goes to the
  // thread alone.
  EngineContext context{listener, state, eq, std::move(db)};
  context.outputStops = outputStops;
  std::thread thread;
  try {
    thread = std::thread([receiver = std::move(receiver), open_output = std::move(open_output),
                          context = std::move(context)]() mutable {
      run_audio_engine(std::move(receiver), open_output, std::move(context));
    });
  } catch (const std::system_error&) {
    return tl::unexpected(std::string("failed to spawn thread"));
  }
  return std::make_shared<AudioEngine>(std::move(sender), std::move(state), std::move(eq), std::move(listener),
                                       std::move(thread));
}

}  // namespace morvanta
