/*
 * Drives the engine loop by hand and checks what the device hears, which events go out, and what
 * the shared state and the play history hold afterwards. A command goes through handle() and, if
 * that answers true, a tick. Time passes only when a test pulls samples out of the manual output,
 * so positions come out exact without sleeping. The tick turns the samples pulled into a position,
 * a history row or the end of a track, so a test has to tick before it looks. Database, state,
 * listener, output and loop are fresh for each test; the two generated sine files are shared.
 */
#include "audio_engine/engine_loop.h"

#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "audio_engine/decoder_source.h"
#include "audio_engine/manual_output.h"
#include "audio_fixtures.h"
#include "case_name.h"
#include "common/json_read.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

using namespace std::chrono_literals;
using test_support::RecordedEvent;
using test_support::RecordingListener;
using test_support::TempDir;

// The fields stand in the order of the SELECT in history(), which fills them by position. Year,
// month and hour share one type, so a swap in only one of the two places would still compile.
struct HistoryRow {
  std::string trackId;
  std::int64_t durationMs;
  std::string playedAt;
  std::int64_t year, month, hour;
};

// Device time is counted in samples: 48 frames a millisecond times two channels makes 96, so
// play_for(10ms) pulls 960 samples and play_for(1000ms) pulls 96000.
class EngineLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Made once before the first test and deleted after the last, so tests may read these files
    // but must not change or remove them.
    files_ = new TempDir;
    // Two seconds in the output's own format, and a long quiet one for seeking.
    ASSERT_TRUE(test_support::make_sine(short_file(), 2.0, 48000, 2, "-c:a flac"));
    // At 8 kHz mono this file has to be converted to the 48 kHz stereo output whenever it plays.
    // Its 70 s leave room for ten counted seconds and for a seek to 60 s.
    ASSERT_TRUE(test_support::make_sine(long_file(), 70.0, 8000, 1, "-c:a flac"));
  }
  static void TearDownTestSuite() { delete files_; }
  static std::filesystem::path short_file() { return files_->path() / "short.flac"; }
  static std::filesystem::path long_file() { return files_->path() / "long.flac"; }

  void SetUp() override {
    auto opened = Database::open(dir_.path() / "morvanta.db");
    ASSERT_TRUE(opened);
    // The database has to be in place before the loop is built, since context() hands db_ over.
    db_ = *opened;
    loop_ = std::make_unique<EngineLoop>(output_, context());
  }

  // The default opener decodes real files. A test that needs a misbehaving source passes its own
  // opener and builds a new loop from the result.
  EngineContext context(SourceOpener opener = decoder_source_opener()) {
    return EngineContext{listener_, state_, eq_, db_, std::move(opener)};
  }

  // The length given here need not match the file played: tests pass 0 or 1234 to see whether the
  // track's length or the decoder's is used.
  static Track track(std::string id = "local_00ff", std::uint64_t durationMs = 2000) {
    Track t;
    t.id = std::move(id);
    t.title = "Sine";
    t.artist = "Generator";
    t.album = "Tests";
    t.durationMs = durationMs;
    t.source = "local";
    t.qualityTier = "LOSSLESS";
    t.codec = "FLAC";
    return t;
  }

  // Applies the command and the tick that follows it, as the thread does.
  void send(AudioCommand command) {
    // A false answer skips the tick, so the events seen then are only those handle() sent itself.
    // A command that takes effect on a loaded track usually shows up twice, once from each call.
    if (loop_->handle(std::move(command))) loop_->tick();
  }
  void play(const std::filesystem::path& file, Track t = track()) {
    send(audio_command::Play{file, std::move(t)});
  }
  // The device playing for a while, the engine topping the ring up as its thread does;
  // answers what the device played.
  std::vector<float> play_for(std::chrono::milliseconds d) { return pull(static_cast<std::size_t>(d.count()) * 96); }
  // The whole stretch is pulled before the single tick, so the loop learns of all of it at once:
  // tick_after(4000ms) gives one event, not one for each 10 ms.
  void tick_after(std::chrono::milliseconds d) {
    play_for(d);
    loop_->tick();
  }

  std::vector<HistoryRow> history() {
    auto rows = db_->lock()->query(
        "SELECT track_id, duration_ms, played_at, year, month, hour FROM play_history ORDER BY id", {},
        [](sql::Statement& s) {
          // Each column is dereferenced without a check, so the query may only select columns that
          // the engine fills in for each row.
          return HistoryRow{*s.column_text(0), *s.column_int(1), *s.column_text(2),
                            *s.column_int(3),  *s.column_int(4), *s.column_int(5)};
        });
    // A failed query marks the test as failed and answers an empty list, so the caller goes on
    // without touching a missing result.
    EXPECT_TRUE(rows);
    return rows ? *rows : std::vector<HistoryRow>{};
  }

  // `samples` of the device's output (48 kHz stereo), pulled 10 ms at a time.
  std::vector<float> pull(std::size_t samples) {
    std::vector<float> out(samples);
    // The ring is topped up before each block, as checks for zero underruns depend on it never
    // running dry in mid-track. The last block may be shorter: 1 ms asks for 96 samples, so
    // min(960, 96) is pulled.
    for (std::size_t i = 0; i < samples; i += 960) {
      loop_->fill();
      output_.pull(std::span(out).subspan(i, std::min<std::size_t>(960, samples - i)));
    }
    return out;
  }

  static inline TempDir* files_ = nullptr;
  // Members are destroyed in reverse order: the loop goes before the output it plays into, and
  // this directory goes last, after the database opened inside it.
  TempDir dir_;
  std::shared_ptr<Database> db_;
  std::shared_ptr<RecordingListener> listener_ = std::make_shared<RecordingListener>();

  std::shared_ptr<SharedPlaybackState> state_ = std::make_shared<SharedPlaybackState>();
  EqSettings eq_;
  // This is the short file's own format, so its samples reach the device without conversion and
  // can be compared exactly.
  ManualOutput output_{OutputFormat{48000, 2}};
  std::unique_ptr<EngineLoop> loop_;
};

std::vector<std::string> names(const std::vector<RecordedEvent>& events) {
  std::vector<std::string> out;
  for (const auto& e : events) out.push_back(e.name);
  return out;
}

// Both the key and a number under it are taken for granted, so this suits only payloads known to
// carry the field.
std::uint64_t field_u64(const RecordedEvent& e, const char* key) {
  return *json::read_u64(*test_support::parse_payload(e).find(key));
}

TEST_F(EngineLoopTest, PlayLoadsTheTrackAndEmitsTwice) {
  // Puts the state where a waiting play request leaves it, so that the check below shows the loop
  // clearing the flag.
  state_->update([](PlaybackState& s) { s.isLoading = true; });
  play(short_file(), track("local_1", 0));
  auto events = listener_->take();
  // One event comes from handling the command and one from the tick after it.
  ASSERT_EQ(names(events), (std::vector<std::string>{"playback-state", "playback-state"}));
  PlaybackState s = state_->snapshot();
  EXPECT_TRUE(s.isPlaying);
  EXPECT_FALSE(s.isLoading);
  EXPECT_EQ(s.durationMs, 2000u) << "the decoder's length wins over the track's";
  ASSERT_TRUE(s.currentTrack);
  EXPECT_EQ(s.currentTrack->id, "local_1");
  EXPECT_EQ(events[1].payload, playback_state_to_json(s));
}

TEST_F(EngineLoopTest, CommandsWithoutATrackAreIgnoredAndVolumeIsOnlyStored) {
  // A false answer means there is nothing to follow up, so the thread would not tick for these
  // commands.
  for (AudioCommand c : {AudioCommand{audio_command::Pause{}}, AudioCommand{audio_command::Resume{}},
                         AudioCommand{audio_command::TogglePause{}}, AudioCommand{audio_command::Seek{5000}}})
    EXPECT_FALSE(loop_->handle(c));
  send(audio_command::SetVolume{0.5f});
  tick_after(1s);
  EXPECT_TRUE(listener_->events().empty());
  // Comparing the whole state with a default one, apart from the volume, also catches a change to
  // any field not named here.
  PlaybackState expected;
  expected.volume = 0.5f;
  EXPECT_EQ(state_->snapshot(), expected);
}

TEST_F(EngineLoopTest, VolumeIsClampedAndApplied) {
  struct Row {
    float asked, stored;
  };
  // Below the range, above it and inside it. The last row also leaves 0.25 in force for the
  // playback compared below.
  for (const Row& row : {Row{-0.5f, 0.0f}, Row{3.0f, 1.0f}, Row{0.25f, 0.25f}}) {
    send(audio_command::SetVolume{row.asked});
    EXPECT_EQ(state_->snapshot().volume, row.stored);
  }
  play(short_file());
  auto reference = DecoderSource::open(short_file());
  ASSERT_TRUE(reference);
  std::vector<float> decoded(960);
  ASSERT_EQ((*reference)->read(decoded), decoded.size());
  auto played = pull(decoded.size());
  // Exact equality is fair here: no conversion takes place, and scaling a float by 0.25, a power
  // of two, does not round at these magnitudes.
  for (std::size_t i = 0; i < decoded.size(); ++i) ASSERT_EQ(played[i], decoded[i] * 0.25f) << i;
}

TEST_F(EngineLoopTest, BitPerfectAtFullVolumeIsBitIdenticalToTheDecodedSamples) {
  EqGains loud{};
  // Were the equaliser applied, gains of 12 on all bands would change the samples, so equality
  // below shows that bitPerfect goes round it.
  loud.fill(12.0f);
  eq_.store_gains(loud);
  eq_.bitPerfect->store(true);
  send(audio_command::SetVolume{1.0f});
  play(short_file());
  auto reference = DecoderSource::open(short_file());
  ASSERT_TRUE(reference);
  std::vector<float> decoded(48000 * 2);
  // The buffer takes one of the file's two seconds. Once it is full the subspan is empty, the read
  // answers 0 and the loop ends without reaching the end of the file.
  std::size_t n = 0;
  while (std::size_t got = (*reference)->read(std::span(decoded).subspan(n))) n += got;
  EXPECT_EQ(pull(decoded.size()), decoded);
  EXPECT_EQ(output_.ring().underruns(), 0u) << "the track starts from a full ring";
}

TEST_F(EngineLoopTest, PauseStopsTheCountAndTicksStillReport) {
  play(long_file());
  tick_after(4000ms);
  send(audio_command::Pause{});
  EXPECT_FALSE(state_->snapshot().isPlaying);
  listener_->take();
  // Two ticks while paused: each sends its event, and the 240 ms pulled between them add nothing
  // to the 4000 ms counted before.
  tick_after(120ms);
  tick_after(120ms);
  auto events = listener_->take();
  ASSERT_EQ(events.size(), 2u);
  for (const auto& e : events) EXPECT_EQ(field_u64(e, "positionMs"), 4000u);
  EXPECT_EQ(pull(64), std::vector<float>(64, 0.0f)) << "a paused player is silent";
  send(audio_command::TogglePause{});
  tick_after(1500ms);
  EXPECT_TRUE(state_->snapshot().isPlaying);
  // 4000 ms before the pause plus 1500 ms after the toggle.
  EXPECT_EQ(state_->snapshot().positionMs, 5500u);
}

TEST_F(EngineLoopTest, ResumeWhilePlayingKeepsTheRunningInterval) {
  play(long_file());
  play_for(3000ms);
  // No tick has run since the play, so 3000 ms are still uncounted here. A resume that restarted
  // the count would lose them and end at 500 instead of 3500.
  send(audio_command::Resume{});
  tick_after(500ms);
  EXPECT_EQ(state_->snapshot().positionMs, 3500u);
}

TEST_F(EngineLoopTest, AHistoryRowHoldsTheTrackItsLengthAndLocalTime) {
  play(long_file(), track("local_1", 0));
  // Ten counted seconds are the threshold for a row, reached here in one tick.
  tick_after(10000ms);
  auto rows = history();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].trackId, "local_1");
  // The row takes its length from the track, which says 0, and not from the decoder, which knows
  // the file lasts 70 s.
  EXPECT_EQ(rows[0].durationMs, 180000) << "an unknown length counts as three minutes";
  // played_at is local time: its date and hour agree with the year, month and hour columns.
  char expectedStart[32];
  // Builds the start of the text from the columns: year 2031 and month 4 would give "2031-04-".
  std::snprintf(expectedStart, sizeof expectedStart, "%04d-%02d-", static_cast<int>(rows[0].year),
                static_cast<int>(rows[0].month));
  EXPECT_TRUE(rows[0].playedAt.starts_with(expectedStart)) << rows[0].playedAt;
  // In "YYYY-MM-DD HH" the date and its separator take 11 characters, so the hour is the two
  // characters at offset 11.
  EXPECT_EQ(std::stoi(rows[0].playedAt.substr(11, 2)), rows[0].hour);
  // The test stores no track itself, so finding one shows that the engine wrote it along with the
  // play.
  auto stored = db_->get_track_by_id("local_1");
  ASSERT_TRUE(stored && *stored);
}

TEST_F(EngineLoopTest, AHistoryRowThatCannotBeWrittenIsLoggedOnce) {
  // With the table gone each attempt to write a row fails, while the rest of the database still
  // works.
  ASSERT_TRUE(db_->lock()->execute("DROP TABLE play_history"));
  ::testing::internal::CaptureStderr();
  play(long_file(), track("local_1", 0));
  tick_after(10000ms);
  play(long_file(), track("local_2", 0));
  tick_after(10000ms);
  // Both plays reach ten seconds and so both try to write. The exact comparison allows one warning
  // line for the two failures, and playback goes on regardless.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "morvanta warning [audio_engine] play history row not written: no such table: play_history\n");
  EXPECT_TRUE(state_->snapshot().isPlaying);
}

TEST_F(EngineLoopTest, SeekAnnouncesTheNewPlaceTwice) {
  play(long_file(), track("local_long", 70000));
  listener_->take();
  send(audio_command::Seek{60000});
  auto events = listener_->take();
  ASSERT_EQ(names(events), (std::vector<std::string>{"playback-state", "playback-state"}));
  // Nothing was pulled after the seek, so the position is the place asked for, to the millisecond.
  EXPECT_EQ(state_->snapshot().positionMs, 60000u);
}

// A listening scenario: after each step, the history rows written so far and, where given, the
// position. Ten counted seconds of a track make its one row.
struct HistoryStep {
  enum Action { Play, Tick, Pause, Resume, Seek } action;
  std::uint64_t ms;  // the track's length for Play, the time played for Tick, the place for Seek
  std::size_t rows;
  // Left empty, the position is not checked after that step.
  std::optional<std::uint64_t> positionMs = std::nullopt;
};

struct HistoryScenario {
  const char* name;
  std::vector<HistoryStep> steps;
};
// GoogleTest finds this by argument-dependent lookup and prints the scenario's name instead of the
// raw bytes of the struct.
void PrintTo(const HistoryScenario& scenario, std::ostream* out) { *out << scenario.name; }

class EngineHistory : public EngineLoopTest, public ::testing::WithParamInterface<HistoryScenario> {};

TEST_P(EngineHistory, CountsPlayedTimeIntoOneRowPerPlay) {
  const std::vector<HistoryStep>& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const HistoryStep& step = steps[i];
    switch (step.action) {
      case HistoryStep::Play:
        play(long_file(), track("local_1", step.ms));
        break;
      case HistoryStep::Tick:
        tick_after(std::chrono::milliseconds(step.ms));
        break;
      case HistoryStep::Pause:
        send(audio_command::Pause{});
        break;
      case HistoryStep::Resume:
        send(audio_command::Resume{});
        break;
      case HistoryStep::Seek:
        send(audio_command::Seek{step.ms});
        break;
    }
    // EXPECT lets the later steps run after a mismatch, so one failure shows how the count went on
    // from there.
    EXPECT_EQ(history().size(), step.rows) << "after step " << i + 1;
    if (step.positionMs) {
      EXPECT_EQ(state_->snapshot().positionMs, *step.positionMs) << "after step " << i + 1;
    }
  }
}

using S = HistoryStep;
// The 1 ms ticks pin the threshold: 4000 + 5999 = 9999 ms gives no row, and one more gives it,
// with the 60000 ms of pause left out. The 2000 ms some scenarios give as the track's length do
// not cut the play short, since the file runs for 70 s. A new Play starts the count at 0, so 9000
// + 1000 ms make the second row.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, EngineHistory,
    ::testing::Values(
        HistoryScenario{"ten counted seconds and never a second row",
                        {{S::Play, 0, 0}, {S::Tick, 9999, 0}, {S::Tick, 1, 1}, {S::Tick, 5000, 1}}},
        HistoryScenario{"paused time does not count",
                        {{S::Play, 2000, 0},
                         {S::Tick, 4000, 0},
                         {S::Pause, 0, 0},
                         {S::Tick, 60000, 0},
                         {S::Resume, 0, 0},
                         {S::Tick, 5999, 0},
                         {S::Tick, 1, 1}}},
        // The row is written in the tick right after the seek; only what is played after it counts,
        // and a seek back writes no second row.
        HistoryScenario{"a seek sets the count",
                        {{S::Play, 70000, 0},
                         {S::Seek, 60000, 1, 60000},
                         {S::Tick, 1000, 1, 61000},
                         {S::Seek, 5000, 1},
                         {S::Tick, 20000, 1, 25000}}},
        HistoryScenario{"replaying the track counts again",
                        {{S::Play, 2000, 0},
                         {S::Tick, 10000, 1},
                         {S::Play, 2000, 1},
                         {S::Tick, 9000, 1},
                         {S::Tick, 1000, 2}}}),
    test_support::CaseName());

TEST_F(EngineLoopTest, EndOfTrackEmitsFinalStateThenTrackEnded) {
  play(short_file(), track("local_1", 1234));
  tick_after(1000ms);
  // Pulled without a tick: the 2 s file has now run out, but the loop has not yet looked, so the
  // events of the end are still to come.
  play_for(1100ms);  // the rest of the file and then some
  listener_->take();
  tick_after(1100ms);
  auto events = listener_->take();
  // The final state goes first, so a listener that reacts to the end already has it.
  ASSERT_EQ(names(events), (std::vector<std::string>{"playback-state", "track-ended"}));
  EXPECT_EQ(events[1].payload, "null");
  PlaybackState s = state_->snapshot();
  EXPECT_FALSE(s.isPlaying);
  // 3200 ms were pulled in all, yet the position stops at the length of 2000 ms. That length is
  // the decoder's, not the 1234 the track came with.
  EXPECT_EQ(s.positionMs, s.durationMs);
  EXPECT_EQ(s.durationMs, 2000u);
  EXPECT_EQ(events[0].payload, playback_state_to_json(s));
  EXPECT_FALSE(loop_->has_player());
  // With no player left, neither a tick nor a command sends anything, so the end is reported once.
  tick_after(120ms);
  EXPECT_FALSE(loop_->handle(audio_command::Pause{}));
  EXPECT_TRUE(listener_->events().empty());
}

TEST_F(EngineLoopTest, SeekAtOrPastTheEndEndsTheTrackAsPlayingOutWould) {
  // The exact end, then two values too large for a signed 64-bit count. Turned into signed
  // milliseconds, 2^63 would become negative and look like a place before the start.
  for (std::uint64_t to : {std::uint64_t{70000}, std::uint64_t{1} << 63, std::numeric_limits<std::uint64_t>::max()}) {
    play(long_file(), track("local_long", 70000));
    tick_after(1000ms);
    listener_->take();
    send(audio_command::Seek{to});
    auto events = listener_->take();
    ASSERT_EQ(names(events), (std::vector<std::string>{"playback-state", "track-ended"})) << to;
    PlaybackState s = state_->snapshot();
    EXPECT_FALSE(s.isPlaying) << to;
    EXPECT_EQ(s.positionMs, 70000u) << to;
    EXPECT_FALSE(s.error) << to;
    EXPECT_FALSE(loop_->has_player()) << to;
    // The ring still held samples from before the seek. They must not be heard once the track has
    // ended.
    EXPECT_EQ(pull(960), std::vector<float>(960, 0.0f)) << to;
  }
}

TEST_F(EngineLoopTest, TheDeviceRunsWhileATrackIsLoadedAndStopsOnceIdleForAWhile) {
  using Clock = std::chrono::steady_clock;
  EXPECT_FALSE(output_.started()) << "nothing loaded";
  EXPECT_FALSE(loop_->output_stop_due());
  play(long_file(), track("local_long", 70000));
  EXPECT_TRUE(output_.started());
  EXPECT_FALSE(loop_->output_stop_due()) << "playing";
  // Half the ring is filled ahead, so the first pull finds samples waiting.
  EXPECT_EQ(output_.ring().queued(), output_.ring().capacity() / 2) << "filled before the device starts";
  tick_after(2000ms);
  send(audio_command::Pause{});
  EXPECT_TRUE(output_.started()) << "paused: the device plays silence, so a resume is heard at once";
  EXPECT_EQ(play_for(100ms), std::vector<float>(9600, 0.0f));
  // A seek while paused: on resume the device plays from the new place at once.
  send(audio_command::Seek{30000});
  send(audio_command::Resume{});
  EXPECT_NE(play_for(10ms), std::vector<float>(960, 0.0f)) << "the first pull after the resume";
  tick_after(1000ms);
  // 30000 ms from the seek, 10 ms from the first pull after the resume and 1000 ms from this
  // stretch.
  EXPECT_EQ(state_->snapshot().positionMs, 31010u);
  send(audio_command::Seek{69000});
  // Taken before the track ends, so it is a lower bound for the moment from which the idle time
  // counts.
  const Clock::time_point beforeEnd = Clock::now();
  tick_after(1500ms);
  EXPECT_FALSE(loop_->has_player()) << "played out";
  EXPECT_TRUE(output_.started()) << "the next track may follow at once";
  auto due = loop_->output_stop_due();
  ASSERT_TRUE(due);
  EXPECT_GE(*due, beforeEnd + kIdleOutputStop);
  // One millisecond early must change nothing; the next call, at the due time itself, must stop
  // the device.
  loop_->stop_output_when_due(*due - 1ms);
  EXPECT_TRUE(output_.started());
  loop_->stop_output_when_due(*due);
  EXPECT_FALSE(output_.started()) << "idle for a while";
  EXPECT_FALSE(loop_->output_stop_due());
  play(dir_.path() / "gone.flac");
  EXPECT_FALSE(output_.started()) << "failed to open";
  // Neither the silence of the pause nor the pulls past the end of the track count as underruns.
  EXPECT_EQ(output_.ring().underruns(), 0u);
}

// The clock the stop is due by is handed in, so the 30 s pass at once.
TEST_F(EngineLoopTest, ALongPauseStopsTheDeviceAndTheResumeGoesOnWhereThePauseBegan) {
  using Clock = std::chrono::steady_clock;
  play(long_file(), track("local_long", 70000));
  // The reference: the first 3 s without a break. The second play is cut at 2 s, and its two parts
  // together must match this sample for sample.
  const std::vector<float> straight = play_for(3000ms);
  play(long_file(), track("local_long", 70000));
  std::vector<float> heard = play_for(2000ms);

  const Clock::time_point beforePause = Clock::now();
  send(audio_command::Pause{});
  const Clock::time_point afterPause = Clock::now();
  send(audio_command::Pause{});  // a second pause does not put the stop off
  auto due = loop_->output_stop_due();
  ASSERT_TRUE(due);
  EXPECT_GE(*due, beforePause + kPausedOutputStop);
  // The due time lies between the two clock readings plus the pause limit. The second pause came
  // after both, so had it restarted the wait, the due time would fall past the upper bound.
  EXPECT_LE(*due, afterPause + kPausedOutputStop);
  loop_->stop_output_when_due(*due - 1ms);
  EXPECT_TRUE(output_.started()) << "a short pause keeps the device";
  loop_->stop_output_when_due(*due);
  EXPECT_FALSE(output_.started()) << "paused for 30 s";
  EXPECT_FALSE(loop_->output_stop_due());
  listener_->take();
  // These 120 ms are asked of a stopped device. They must take nothing out of the ring, or the
  // comparison with the straight run would find a gap.
  tick_after(120ms);
  auto events = listener_->take();
  ASSERT_EQ(names(events), std::vector<std::string>{"playback-state"}) << "the state still comes while stopped";
  EXPECT_EQ(field_u64(events[0], "positionMs"), 2000u);

  send(audio_command::Resume{});
  EXPECT_TRUE(output_.started());
  EXPECT_TRUE(state_->snapshot().isPlaying);
  const std::vector<float> rest = play_for(1000ms);
  heard.insert(heard.end(), rest.begin(), rest.end());
  EXPECT_TRUE(heard == straight) << "the resume does not go on where the pause began";
  // play_for() does not tick, so the last 1000 ms reach the position only here.
  loop_->tick();
  EXPECT_EQ(state_->snapshot().positionMs, 3000u);

  // Stopped again, a seek while paused is heard from its place on resume.
  send(audio_command::Pause{});
  // A due time exists because the track is paused and the device still runs; in other states the
  // answer may be empty and must not be dereferenced.
  loop_->stop_output_when_due(*loop_->output_stop_due());
  ASSERT_FALSE(output_.started());
  send(audio_command::Seek{30000});
  send(audio_command::Resume{});
  EXPECT_NE(play_for(10ms), std::vector<float>(960, 0.0f)) << "the first pull after the resume";
  tick_after(990ms);
  // 30000 + 10 + 990 ms.
  EXPECT_EQ(state_->snapshot().positionMs, 31000u);
  EXPECT_EQ(output_.ring().underruns(), 0u);
}

TEST_F(EngineLoopTest, ADeviceThatCannotStartDropsTheTrackWithTheSinkError) {
  struct Row {
    const char* when;
    bool afterLongPause;
  };
  // The device is started in two places: when a track is loaded, and when a resume follows a pause
  // long enough to have stopped it. Both must fail in the same way.
  for (const Row& row : {Row{"play", false}, Row{"resume after a long pause", true}}) {
    // Cleared first, because the second row has to play and pause normally before its resume can
    // fail.
    output_.set_start_error(std::nullopt);
    if (row.afterLongPause) {
      play(long_file(), track("local_long", 70000));
      send(audio_command::Pause{});
      loop_->stop_output_when_due(*loop_->output_stop_due());
    }
    output_.set_start_error("Device unavailable");
    listener_->take();
    if (row.afterLongPause)
      send(audio_command::Resume{});
    else
      play(long_file(), track("local_long", 70000));
    auto events = listener_->take();
    // A single event, with no track-ended: the track is dropped with an error and not reported as
    // played out.
    ASSERT_EQ(names(events), std::vector<std::string>{"playback-state"}) << row.when;
    PlaybackState s = state_->snapshot();
    EXPECT_EQ(events[0].payload, playback_state_to_json(s)) << row.when;
    EXPECT_EQ(s.error, "Sink error: Device unavailable") << row.when;
    EXPECT_FALSE(s.isPlaying) << row.when;
    EXPECT_FALSE(s.isLoading) << row.when;
    EXPECT_FALSE(loop_->has_player()) << row.when;
  }
  output_.set_start_error(std::nullopt);
  play(short_file());
  EXPECT_TRUE(state_->snapshot().isPlaying) << "the next track plays";
}

TEST_F(EngineLoopTest, ATrackEndsOnlyOnceTheDeviceHasPlayedItsLastSamples) {
  play(short_file());
  output_.set_played_out(false);  // the device's own buffer still holds the end
  // 30 rounds of 120 ms make 3600 ms, well past the 2 s of the file, so only the device's own
  // buffer can be holding the end back.
  for (int i = 0; i < 30; ++i) tick_after(120ms);
  EXPECT_TRUE(output_.ring().drained());
  EXPECT_TRUE(loop_->has_player());
  EXPECT_TRUE(state_->snapshot().isPlaying);
  listener_->take();
  output_.set_played_out(true);
  loop_->tick();
  EXPECT_EQ(names(listener_->take()), (std::vector<std::string>{"playback-state", "track-ended"}));
  EXPECT_FALSE(loop_->has_player());
}

TEST_F(EngineLoopTest, OtherRatesAndChannelCountsAreConvertedToTheOutputFormat) {
  const auto mono = dir_.path() / "mono8k.flac";
  ASSERT_TRUE(test_support::make_sine(mono, 1.0, 8000, 1, "-c:a flac"));
  send(audio_command::SetVolume{1.0f});
  play(mono);
  std::size_t frames = 0;
  float peakLeft = 0, peakRight = 0;
  // A bound of 1000 rounds of 20 ms, 20 s of device time, so that a track that does not end fails
  // the test instead of hanging it.
  for (int i = 0; i < 1000 && loop_->has_player(); ++i) {
    const std::vector<float> buf = play_for(20ms);
    for (std::size_t k = 0; k < buf.size(); k += 2) {
      // A frame counts as heard if either channel is not zero. A sine also passes through zero, so
      // the count can fall a little short.
      if (buf[k] != 0 || buf[k + 1] != 0) ++frames;
      peakLeft = std::max(peakLeft, std::fabs(buf[k]));
      peakRight = std::max(peakRight, std::fabs(buf[k + 1]));
    }
    loop_->tick();
  }
  EXPECT_FALSE(loop_->has_player()) << "the track never ended";
  // One second at 8 kHz must become one second at 48 kHz, 48000 frames. The 480 frames of
  // tolerance are 10 ms.
  EXPECT_NEAR(static_cast<double>(frames), 48000.0, 480.0);
  EXPECT_GT(peakLeft, 0.05f);
  EXPECT_GT(peakRight, 0.05f) << "mono reaches both channels";
}

TEST_F(EngineLoopTest, FailedPlaySilencesTheOldTrackAndCarriesTheError) {
  play(short_file());
  state_->update([](PlaybackState& s) { s.isLoading = true; });
  listener_->take();
  play(dir_.path() / "gone.flac");
  auto events = listener_->take();
  // Only handling the command sends an event: a play that fails to open is not followed by a
  // second one.
  ASSERT_EQ(events.size(), 1u);
  PlaybackState s = state_->snapshot();
  EXPECT_EQ(s.error, "Failed to open audio file: No such file or directory (os error 2)");
  EXPECT_FALSE(s.isPlaying);
  EXPECT_FALSE(s.isLoading);
  EXPECT_FALSE(loop_->has_player());
  EXPECT_EQ(pull(64), std::vector<float>(64, 0.0f));
}

// A play request that cannot play stops the track heard before it, but never the track
// of a newer request.
TEST_F(EngineLoopTest, StopSilencesTheLoadedTrackUnlessANewerRequestLoadedIt) {
  // The third value is the number of the play request, which later stops are compared with.
  send(audio_command::Play{long_file(), track("local_long", 70000), 5});
  tick_after(500ms);
  EXPECT_FALSE(loop_->handle(audio_command::Stop{4})) << "an older request";
  EXPECT_FALSE(loop_->handle(audio_command::Stop{5})) << "the loaded track's own request";
  EXPECT_TRUE(loop_->has_player());
  // What a failed newer request leaves behind: its own track and its error. The stop has to keep
  // both and only end the playing.
  state_->update([](PlaybackState& s) {
    s.currentTrack = track("sp_failed");
    s.error = "Audio extraction failed";
  });
  listener_->take();
  send(audio_command::Stop{6});
  EXPECT_FALSE(loop_->has_player());
  EXPECT_EQ(pull(960), std::vector<float>(960, 0.0f)) << "silent at once";
  auto events = listener_->take();
  ASSERT_EQ(names(events), std::vector<std::string>{"playback-state"});
  PlaybackState s = state_->snapshot();
  EXPECT_EQ(events[0].payload, playback_state_to_json(s));
  EXPECT_EQ(s.currentTrack->id, "sp_failed");
  EXPECT_EQ(s.error, "Audio extraction failed");
  EXPECT_FALSE(s.isPlaying);
  EXPECT_EQ(s.positionMs, 0u) << "the old track's time no longer runs";
  EXPECT_FALSE(loop_->handle(audio_command::Stop{7})) << "nothing loaded";
}

// While a newer play request waits for its file, the state names its track, loading at 0,
// and the track still heard counts no time into it, whatever is done to it, up to its end.
TEST_F(EngineLoopTest, WhileANewerRequestLoadsTheTrackStillHeardLeavesTheStateAlone) {
  send(audio_command::Play{long_file(), track("local_heard", 70000), 5});
  tick_after(1000ms);
  // Ties the state to request 6 while the player still belongs to request 5. From here on the
  // older track's updates must not reach the state, and the returned copy is what the events are
  // compared with.
  const PlaybackState loading = state_->update_for_request(6, [](PlaybackState& s) {
    s.currentTrack = track("yt_loading", 200000);
    s.isPlaying = false;
    s.isLoading = true;
    s.positionMs = 0;
    s.durationMs = 200000;
  });
  listener_->take();
  EXPECT_NE(play_for(1000ms), std::vector<float>(96000, 0.0f)) << "the old track sounds on";
  struct Step {
    const char* name;
    std::optional<AudioCommand> command;  // none: a tick
  };
  // The order matters: the toggle ends the pause before it, so the resume meets a track already
  // playing and the seek acts on one that sounds.
  for (const Step& step : {Step{"tick", std::nullopt}, Step{"pause", audio_command::Pause{}},
                           Step{"toggle", audio_command::TogglePause{}}, Step{"resume", audio_command::Resume{}},
                           Step{"seek", audio_command::Seek{5000}}}) {
    if (step.command)
      send(*step.command);
    else
      tick_after(500ms);
    auto events = listener_->take();
    ASSERT_FALSE(events.empty()) << step.name;
    // The events still go out, but they carry the loading state and not the position of the track
    // heard.
    for (const auto& e : events) EXPECT_EQ(e.payload, playback_state_to_json(loading)) << step.name;
    EXPECT_EQ(playback_state_to_json(state_->snapshot()), playback_state_to_json(loading)) << step.name;
  }
  // Its end asks for no next track: the page would skip the one loading.
  send(audio_command::Seek{69500});
  // About 500 ms are left after the seek to 69500, so the bound of 20 rounds, 2400 ms, is ample.
  for (int i = 0; i < 20 && loop_->has_player(); ++i) tick_after(120ms);
  EXPECT_FALSE(loop_->has_player()) << "the old track never ended";
  // This also rules out a track-ended event, whose payload is "null" and would not match.
  for (const auto& e : listener_->take()) EXPECT_EQ(e.payload, playback_state_to_json(loading));
  EXPECT_EQ(playback_state_to_json(state_->snapshot()), playback_state_to_json(loading));

  // The play carries the number the state is tied to, so its time is counted into the state again.
  send(audio_command::Play{long_file(), track("yt_loading", 200000), 6});
  tick_after(1000ms);
  PlaybackState s = state_->snapshot();
  EXPECT_TRUE(s.isPlaying);
  EXPECT_EQ(s.positionMs, 1000u) << "the new track's own time";
}

TEST_F(EngineLoopTest, AHeaderDeclaringARateNoDeviceHasIsRefusedAtOnce) {
  const auto wav = dir_.path() / "huge_rate.wav";
  // The rate asked for is far above the 768000 Hz limit that the error names.
  test_support::write_wav_header(wav, 268435456, 2);
  play(wav);
  PlaybackState s = state_->snapshot();
  EXPECT_EQ(s.error, "Unsupported sample rate: 268435456 Hz (at most 768000 Hz)");
  EXPECT_FALSE(s.isPlaying);
  EXPECT_FALSE(loop_->has_player());
  play(short_file());
  EXPECT_TRUE(state_->snapshot().isPlaying) << "the next track plays";
}

TEST_F(EngineLoopTest, APathThatIsNoRegularFileIsRefusedAndTheNextTrackPlays) {
  const auto folder = dir_.path() / "folder.flac";
  std::filesystem::create_directory(folder);
  // A directory and a device file: both exist, so only the check for a regular file refuses them.
  // From the second round on, the refused path also replaces a track that is playing.
  for (const std::filesystem::path& path : {folder, std::filesystem::path("/dev/null")}) {
    play(path);
    PlaybackState s = state_->snapshot();
    EXPECT_EQ(s.error, "Failed to open audio file: not a regular file") << path;
    EXPECT_FALSE(s.isPlaying) << path;
    play(short_file());
    EXPECT_TRUE(state_->snapshot().isPlaying) << "the next track plays after " << path;
  }
}

// A source that fails to decode after its first samples.
class FailingSource final : public SampleSource {
 public:
  // The first read gives 960 samples, 10 ms of stereo at 48 kHz, and each later one gives 0. The
  // span passed in must hold at least 960.
  std::size_t read(std::span<float> out) override {
    if (given_) return 0;
    given_ = true;
    std::fill(out.begin(), out.begin() + 960, 0.1f);
    return 960;
  }
  std::uint16_t channels() const override { return 2; }
  std::uint32_t sample_rate() const override { return 48000; }
  std::optional<std::chrono::nanoseconds> total_duration() const override { return std::chrono::seconds(30); }
  tl::expected<void, std::string> seek(std::chrono::milliseconds) override { return {}; }
  std::optional<std::string> failure() const override {
    // The failure is already reported after the first, successful read, so the samples from that
    // read must still be played out before the track ends.
    return given_ ? std::optional<std::string>("Decode error: Invalid argument") : std::nullopt;
  }

 private:
  bool given_ = false;
};

TEST_F(EngineLoopTest, DecodeFailureInMidTrackEndsTheTrackWithTheError) {
  // The opener ignores its path and answers the failing source, so the name played below needs no
  // file behind it.
  loop_ = std::make_unique<EngineLoop>(output_, context([](const std::filesystem::path&) {
    return tl::expected<std::unique_ptr<SampleSource>, std::string>(std::make_unique<FailingSource>());
  }));
  play("any.flac");
  listener_->take();
  tick_after(120ms);
  auto events = listener_->take();
  ASSERT_EQ(names(events), (std::vector<std::string>{"playback-state", "track-ended"})) << "the page moves on";
  PlaybackState s = state_->snapshot();
  EXPECT_EQ(events[0].payload, playback_state_to_json(s));
  EXPECT_EQ(s.error, "Decode error: Invalid argument");
  EXPECT_FALSE(s.isPlaying);
  // 960 samples at 96 a millisecond. After a failure the position stays there and does not move up
  // to the 30 s the source declares, unlike at a normal end.
  EXPECT_EQ(s.positionMs, 10u) << "where the decoder failed";
  EXPECT_FALSE(loop_->has_player());
}

}  // namespace
}  // namespace morvanta
