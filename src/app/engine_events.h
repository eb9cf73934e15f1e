#pragma once
// The engine's events as the page hears them: `playback-state` with the state's JSON
// and `track-ended` with null.

#include <string_view>

#include "app/app_handle.h"
#include "audio_engine/engine_listener.h"

namespace morvanta {

// Each payload holds the whole state: a page that missed some needs only the latest.
inline constexpr std::string_view kPlaybackStateEvent = "playback-state";

class EngineEventsToPage final : public EngineListener {
 public:
  // `app` must outlive the listener.
  explicit EngineEventsToPage(AppHandle& app) : app_(app) {}
  void playback_state_changed(const PlaybackState& state) override;
  void track_ended() override;

 private:
  AppHandle& app_;
};

}  // namespace morvanta
