/*
 * Checks the playback commands through their registry entries, with a real AudioEngine whose
 * command channel ends in the test. The fixture keeps the receiver, so a sent command stays queued
 * until sent() drains it, and the shared playback state changes only when a test updates it.
 * Pause, resume, seek and volume go through that channel, while the equalizer and bit-perfect
 * settings are read back from the engine directly.
 */
#include <gtest/gtest.h>

#include "app/command_registry.h"
#include "audio_engine/audio_command.h"
#include "audio_engine/audio_engine.h"
#include "audio_engine/shared_playback_state.h"
#include "audio_fixtures.h"

namespace morvanta {
namespace {

using namespace std::chrono_literals;

class PlaybackCommands : public ::testing::Test {
 protected:
  PlaybackCommands() {
    auto [sender, receiver] = make_channel<AudioCommand>();
    receiver_.emplace(std::move(receiver));
    auto state = std::make_shared<AppState>();
    state->engine = std::make_shared<AudioEngine>(std::move(sender), playback_, EqSettings{},
                                                  std::make_shared<test_support::RecordingListener>());
    // Taken before the move below, which leaves `state` empty. The engine itself is owned through
    // the managed state, so this pointer is for looking only.
    engine_ = state->engine.get();
    managed_.manage(std::move(state));
  }

  CommandResult call(std::string_view name, std::string_view args) {
    for (const CommandEntry& entry : playback_commands()) {
      if (entry.name != name) continue;
      // The parse result is dereferenced unchecked, so `args` must be valid JSON even for commands
      // that take no arguments, hence "{}".
      Invocation invocation(std::string(name), *json::parse(args), app_, managed_);
      return entry.run(invocation);
    }
    // Fails the test without leaving the function, so an answer still has to be returned.
    ADD_FAILURE() << "no command " << name;
    return answer_error("no command");
  }

  std::vector<AudioCommand> sent() {
    std::vector<AudioCommand> out;
    for (;;) {
      // A deadline of now drains what is queued without waiting for more; the first result that is
      // not a command ends the loop.
      auto r = receiver_->receive_until(std::chrono::steady_clock::now());
      auto* command = std::get_if<AudioCommand>(&r);
      if (!command) return out;
      out.push_back(std::move(*command));
    }
  }

  test_support::RecordingApp app_;
  ManagedState managed_;
  std::shared_ptr<SharedPlaybackState> playback_ = std::make_shared<SharedPlaybackState>();
  std::optional<AudioCommandReceiver> receiver_;
  AudioEngine* engine_ = nullptr;
};

const std::string kFreshState = playback_state_to_json(PlaybackState{});

TEST_F(PlaybackCommands, FreshProgramAnswersTheDefaultState) {
  EXPECT_EQ(call("get_playback_state", "{}"), CommandResult(
      R"({"currentTrack":null,"isPlaying":false,"positionMs":0,"durationMs":0,"volume":0.85,"isLoading":false,"error":null})"));
}

TEST_F(PlaybackCommands, SendingCommandsQueueTheirMessageAndAnswerTheSnapshot) {
  // Playing is set so that the answer to a pause can be told apart: it must still say true, since
  // nobody has taken the command off the channel.
  playback_->update([](PlaybackState& s) { s.isPlaying = true; });
  const std::string playing = playback_state_to_json(playback_->snapshot());
  EXPECT_EQ(call("pause_playback", "{}"), CommandResult(playing)) << "the engine has not applied it yet";
  EXPECT_EQ(call("resume_playback", "{}"), CommandResult(playing));
  EXPECT_EQ(call("seek_playback", R"({"positionMs":1500})"), CommandResult(playing));
  EXPECT_EQ(call("set_volume", R"({"volume":5})"), CommandResult(playing));
  auto commands = sent();
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_TRUE(std::holds_alternative<audio_command::Pause>(commands[0]));
  EXPECT_TRUE(std::holds_alternative<audio_command::Resume>(commands[1]));
  EXPECT_EQ(std::get<audio_command::Seek>(commands[2]).positionMs, 1500u);
  EXPECT_EQ(std::get<audio_command::SetVolume>(commands[3]).volume, 5.0f) << "the engine clamps";
}

TEST_F(PlaybackCommands, EqBandsNeedExactlyTenAndAreClamped) {
  for (const char* args : {R"({"bands":[0,0,0,0,0,0,0,0,0]})", R"({"bands":[0,0,0,0,0,0,0,0,0,0,0]})"}) {
    EXPECT_EQ(call("set_eq_bands", args), CommandResult(tl::unexpected(std::string("Expected 10 EQ bands"))));
  }
  // Both refused calls, with 9 and 11 bands, must leave the generation at its starting 1 and the
  // gains flat.
  EXPECT_EQ(engine_->eq_generation(), 1u);
  EXPECT_EQ(engine_->eq_gains(), EqGains{});
  // 20 and -20 become 12 and -12; 1.5 and -3 lie within the range and pass unchanged.
  EXPECT_EQ(call("set_eq_bands", R"({"bands":[20,-20,1.5,0,0,0,0,0,0,-3]})"), CommandResult("null"));
  EXPECT_EQ(engine_->eq_gains(), (EqGains{12, -12, 1.5f, 0, 0, 0, 0, 0, 0, -3}));
  EXPECT_EQ(engine_->eq_generation(), 2u);
}

TEST_F(PlaybackCommands, BitPerfectIsStored) {
  EXPECT_EQ(call("set_bit_perfect", R"({"enabled":true})"), CommandResult("null"));
  EXPECT_TRUE(engine_->bit_perfect());
  EXPECT_EQ(call("set_bit_perfect", R"({"enabled":false})"), CommandResult("null"));
  EXPECT_FALSE(engine_->bit_perfect());
}

TEST_F(PlaybackCommands, AfterTheEngineThreadEndedOnlyTheSendersFail) {
  // Destroying the receiver closes the channel, so each later send fails.
  receiver_.reset();
  const CommandResult closed = tl::unexpected(std::string("sending on a closed channel"));
  EXPECT_EQ(call("pause_playback", "{}"), closed);
  EXPECT_EQ(call("resume_playback", "{}"), closed);
  EXPECT_EQ(call("seek_playback", R"({"positionMs":0})"), closed);
  EXPECT_EQ(call("set_volume", R"({"volume":0.5})"), closed);
  EXPECT_EQ(call("get_playback_state", "{}"), CommandResult(kFreshState));
  EXPECT_EQ(call("set_eq_bands", R"({"bands":[0,0,0,0,0,0,0,0,0,0]})"), CommandResult("null"));
}

}  // namespace
}  // namespace morvanta
