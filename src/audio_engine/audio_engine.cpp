/*
 * Owns the sending end of the engine's command channel and the thread that receives from it.
 * Destruction must close the channel before joining, or the join would wait for a thread still
 * waiting for commands.
 */
#include "audio_engine/audio_engine.h"

namespace morvanta {

AudioEngine::AudioEngine(AudioCommandSender sender, std::shared_ptr<SharedPlaybackState> state, EqSettings eq,
                         std::shared_ptr<EngineListener> listener, std::thread engineThread)
    : sender_(std::move(sender)), state_(std::move(state)), eq_(std::move(eq)), listener_(std::move(listener)),
      engineThread_(std::move(engineThread)) {}

AudioEngine::~AudioEngine() {
  // Closing the channel ends the engine thread at its next wait.
  sender_.reset();
  // A handle built with the default, empty thread has nothing to join.
  if (engineThread_.joinable()) engineThread_.join();
}

tl::expected<void, std::string> AudioEngine::send(AudioCommand command) const {
  return sender_->send(std::move(command));
}

EqGains AudioEngine::eq_gains() const { return eq_.gains->load(); }

}  // namespace morvanta
