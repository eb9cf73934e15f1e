/*
 * Turns tray menu choices, tray icon events, a second launch and window events into window
 * operations, app exits and engine commands, and checks the outcome of each. The handlers reach
 * the window through a callback that may give null, so the tests pass a lambda that returns a
 * FakeWindow and compare its recorded calls, order included. Exits are read back from
 * RecordingApp. The toggle command is read from the receiving end of the channel whose sender the
 * engine owns.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/tray_menu_handler.h"
#include "app/tray_window.h"
#include "app/window_control.h"
#include "audio_engine/audio_command.h"
#include "audio_engine/audio_engine.h"
#include "audio_engine/shared_playback_state.h"
#include "recording_app.h"
#include "recording_listener.h"

using namespace morvanta;
using morvanta::test_support::RecordingApp;
using morvanta::test_support::RecordingListener;

namespace {

// Records the window operations in order; each can be made to fail.
class FakeWindow final : public WindowControl {
 public:
  std::vector<std::string> calls;
  // May be switched between calls; it changes the returned status but not what is recorded.
  bool failing = false;
  Status unminimize() override { return record("unminimize"); }
  Status show() override { return record("show"); }
  Status focus() override { return record("focus"); }
  Status hide() override { return record("hide"); }

 private:
  // The name is stored before the failure is returned, so a test can see that a handler tried a
  // step even when that step failed.
  Status record(const char* what) {
    calls.emplace_back(what);
    if (failing) return tl::unexpected(std::string("window gone"));
    return {};
  }
};

}  // namespace

TEST(TrayMenu, HasTheThreeEntriesAndTheTooltip) {
  ASSERT_EQ(kTrayMenu.size(), 3u);
  EXPECT_EQ(kTrayMenu[0].id, "show");
  EXPECT_EQ(kTrayMenu[0].text, "Open Morvanta");
  EXPECT_EQ(kTrayMenu[1].id, "toggle");
  EXPECT_EQ(kTrayMenu[1].text, "Play / Pause");
  EXPECT_EQ(kTrayMenu[2].id, "quit");
  EXPECT_EQ(kTrayMenu[2].text, "Quit Morvanta");
  // The three escaped bytes are the UTF-8 form of an em dash, spelled out so the comparison does
  // not hang on the encoding of this source file.
  EXPECT_EQ(kTrayTooltip, "Morvanta \xE2\x80\x94 Hi-Res Music Player");
}

TEST(TrayMenu, EachEntryDoesItsOneThing) {
  struct Case {
    std::string_view id;
    std::vector<std::string> windowCalls;
    std::vector<int> exits;
  };
  // Ids match exactly: "Show" with a capital and the empty id lead to no window call and no exit.
  for (const Case& c : std::vector<Case>{
           {"show", {"show", "focus"}, {}},  // no restore from minimised
           {"quit", {}, {0}},
           {"toggle", {}, {}},
           {"Show", {}, {}},
           {"", {}, {}},
       }) {
    FakeWindow window;
    RecordingApp app;
    // The engine is null here, so the toggle row also shows that the handler copes without one.
    TrayMenuHandler handler(nullptr, app, [&]() -> WindowControl* { return &window; });
    handler.on_tray_menu_event(c.id);
    EXPECT_EQ(window.calls, c.windowCalls) << c.id;
    EXPECT_EQ(app.exits(), c.exits) << c.id;
  }
}

TEST(TrayMenu, ToggleQueuesTogglePauseAndIgnoresAnEndedEngine) {
  // The test keeps the receiver and so stands in for the engine thread; no other code drains the
  // queue.
  auto [sender, receiver] = make_channel<AudioCommand>();
  auto engine = std::make_shared<AudioEngine>(std::move(sender), std::make_shared<SharedPlaybackState>(),
                                              EqSettings{}, std::make_shared<RecordingListener>());
  RecordingApp app;
  FakeWindow window;
  TrayMenuHandler handler(engine, app, [&]() -> WindowControl* { return &window; });
  handler.on_tray_menu_event("toggle");
  // The deadline makes a missing command fail the test after 100 ms instead of blocking it.
  auto got = receiver.receive_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
  // Index 0 is the alternative that holds a command. This has to be an ASSERT, because std::get<0>
  // on the next line throws for another alternative.
  ASSERT_EQ(got.index(), 0u);
  EXPECT_TRUE(std::holds_alternative<audio_command::TogglePause>(std::get<0>(got)));

  // The engine thread has ended: the send fails, the failure is dropped, the menu goes on.
  { auto gone = std::move(receiver); }
  EXPECT_NO_THROW(handler.on_tray_menu_event("toggle"));
  EXPECT_TRUE(window.calls.empty());
  handler.on_tray_menu_event("quit");
  EXPECT_EQ(app.exits(), std::vector<int>{0});
}

TEST(TrayIcon, OnlyALeftClickReleaseShowsTheWindow) {
  using K = TrayIconEvent::Kind;
  struct Case {
    TrayIconEvent event;
    bool shows;
  };
  // The first row is the one that shows the window; each later row differs from it in a single
  // field, so a failure points at the field that was ignored.
  for (const Case& c : std::vector<Case>{
           {{K::Click, MouseButton::Left, ButtonState::Up}, true},
           {{K::Click, MouseButton::Left, ButtonState::Down}, false},
           {{K::Click, MouseButton::Right, ButtonState::Up}, false},
           {{K::Click, MouseButton::Middle, ButtonState::Up}, false},
           {{K::DoubleClick, MouseButton::Left, ButtonState::Up}, false},
           {{K::Enter, MouseButton::Left, ButtonState::Up}, false},
           {{K::Move, MouseButton::Left, ButtonState::Up}, false},
           {{K::Leave, MouseButton::Left, ButtonState::Up}, false},
       }) {
    FakeWindow window;
    on_tray_icon_event([&]() -> WindowControl* { return &window; }, c.event);
    std::vector<std::string> expected;
    if (c.shows) expected = {"show", "focus"};
    EXPECT_EQ(window.calls, expected);
  }
  // With no window there is nothing to compare; the check is that the call returns without
  // touching the null pointer.
  on_tray_icon_event([] { return nullptr; }, {K::Click, MouseButton::Left, ButtonState::Up});
}

TEST(SecondInstance, RestoresShowsAndFocusesEvenWhenAStepFails) {
  for (bool failing : {false, true}) {
    FakeWindow window;
    window.failing = failing;
    on_second_instance([&]() -> WindowControl* { return &window; }, {"--x"}, "/tmp");
    // The list is the same for both passes: a failed unminimize must not keep show and focus from
    // being tried.
    EXPECT_EQ(window.calls, (std::vector<std::string>{"unminimize", "show", "focus"}));
  }
  on_second_instance([] { return nullptr; }, {}, "");
}

TEST(WindowEvent, ACloseRequestHidesAndIsCancelledOtherEventsPass) {
  FakeWindow window;
  EXPECT_TRUE(on_window_event(window, WindowEvent::CloseRequested).preventClose);
  EXPECT_EQ(window.calls, std::vector<std::string>{"hide"});
  window.calls.clear();
  window.failing = true;
  // The close stays cancelled even though hiding failed; otherwise a failed hide would let the
  // window close.
  EXPECT_TRUE(on_window_event(window, WindowEvent::CloseRequested).preventClose);
  EXPECT_FALSE(on_window_event(window, WindowEvent::Other).preventClose);
  // One "hide" for two events since the clear: the failing close request made it, and the other
  // event added none.
  EXPECT_EQ(window.calls, std::vector<std::string>{"hide"});
}
