// Stream prefetch: what it searches, probes and extracts.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>

#include "audio_engine/prefetch.h"
#include "temp_dir.h"

namespace morvanta {
namespace {

namespace fs = std::filesystem;

// Records the calls; answers are set per test.
class RecordingService final : public ServiceStreams {
 public:
  // Answers with whatever `hits` holds at the time, so a test sets up a result list or an error
  // before it calls prefetch_stream.
  tl::expected<std::vector<Track>, std::string> search_tracks(const std::string& query, const StopCheck&) override {
    queries.push_back(query);
    return hits;
  }
  // Fails on purpose after noting the request, so no audio file appears. Each entry joins the id
  // and the full target path with a space, so one string comparison checks id, directory and base
  // name together.
  tl::expected<FetchedStream, std::string> extract_audio(const std::string& videoId, const fs::path& outDir,
                                                         const std::string& baseName, const StopCheck&) override {
    extractions.push_back(videoId + " " + (outDir / baseName).string());
    return tl::unexpected(std::string("Audio extraction failed"));
  }

  tl::expected<std::vector<Track>, std::string> hits = std::vector<Track>{};
  std::vector<std::string> queries;
  std::vector<std::string> extractions;
};

// The temporary stream is closed at the end of the statement, so the file has its full size once
// this returns.
void write_sized(const fs::path& path, std::size_t size) { std::ofstream(path) << std::string(size, 'a'); }

Track hit(std::string id) {
  Track t;
  t.id = std::move(id);
  return t;
}

// The limit is exclusive: an .m4a of 8192 bytes is still extracted again, one of 8193 bytes counts
// as cached.
TEST(PrefetchStreamTest, ExtractsUnlessTheM4aCacheFileIsLargeEnough) {
  test_support::TempDir dir;
  struct Case {
    std::size_t m4a;  // 0: none
    bool extracts;
  };
  for (Case c : {Case{0, true}, Case{100, true}, Case{8192, true}, Case{8193, false}, Case{10000, false}}) {
    RecordingService service;
    // A directory per size keeps one case's .m4a from satisfying the next.
    fs::path cache = dir.path() / ("cache" + std::to_string(c.m4a));
    fs::create_directories(cache);
    if (c.m4a) write_sized(cache / "dQw4w9WgXcQ.m4a", c.m4a);
    // Another extension does not count for the probe.
    write_sized(cache / "dQw4w9WgXcQ.webm", 20000);
    prefetch_stream(service, cache, "dQw4w9WgXcQ", "Song", "Band");
    EXPECT_EQ(service.extractions.size(), c.extracts ? 1u : 0u) << c.m4a;
    // This id is used as it stands; the `sp_` ids below need a search first.
    EXPECT_TRUE(service.queries.empty());
    // Nothing is deleted by a prefetch.
    if (c.m4a) {
      EXPECT_EQ(fs::file_size(cache / "dQw4w9WgXcQ.m4a"), c.m4a);
    }
  }
}

// The query is title, space, artist. The file is named after the hit's id, not the `sp_` id it was
// requested under.
TEST(PrefetchStreamTest, AnImportedTrackIsExtractedUnderItsFirstHit) {
  test_support::TempDir dir;
  RecordingService service;
  service.hits = std::vector<Track>{hit("card1video"), hit("other")};
  prefetch_stream(service, dir.path(), "sp_69kOkLUCkxIZYexIgSG8rq", "Get Lucky", "Daft Punk");
  EXPECT_EQ(service.queries, std::vector<std::string>{"Get Lucky Daft Punk"});
  EXPECT_EQ(service.extractions, std::vector<std::string>{"card1video " + (dir.path() / "card1video").string()});
}

TEST(PrefetchStreamTest, AnImportedTrackWithoutAHitOrWithAFailedSearchStops) {
  test_support::TempDir dir;
  RecordingService none;
  prefetch_stream(none, dir.path(), "sp_x", "T", "A");
  EXPECT_TRUE(none.extractions.empty());
  RecordingService failed;
  failed.hits = tl::unexpected(std::string("YTMusic search failed: http error: down"));
  prefetch_stream(failed, dir.path(), "sp_x", "T", "A");
  EXPECT_TRUE(failed.extractions.empty());
  RecordingService unsafe;
  // As a base name this id would lead out of the cache directory, so the hit must not reach
  // extract_audio.
  unsafe.hits = std::vector<Track>{hit("../../etc")};
  prefetch_stream(unsafe, dir.path(), "sp_x", "T", "A");
  EXPECT_TRUE(unsafe.extractions.empty());
}

// Holds each extraction until released or told to stop; records the ids in order.
class HeldService final : public ServiceStreams {
 public:
  tl::expected<std::vector<Track>, std::string> search_tracks(const std::string&, const StopCheck&) override {
    return std::vector<Track>{};
  }
  // Runs off the test's thread. Waiting gives up the mutex, so the test can read `started` or call
  // release() meanwhile. Nothing notifies `changed` when `stop` turns true, hence the 10 ms
  // polling.
  tl::expected<FetchedStream, std::string> extract_audio(const std::string& videoId, const fs::path&,
                                                         const std::string&, const StopCheck& stop) override {
    std::unique_lock lock(mutex);
    started.push_back(videoId);
    changed.notify_all();
    // The stop check is asked, as the real extraction asks it.
    while (!released && !stop()) changed.wait_for(lock, std::chrono::milliseconds(10));
    // Tells an extraction that was stopped from one that was released.
    if (stop()) stoppedIds.push_back(videoId);
    return tl::unexpected(std::string("Audio extraction failed"));
  }
  // Stays in force: later extractions pass straight through as well.
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  std::vector<std::string> started_ids() {
    std::lock_guard lock(mutex);
    return started;
  }
  // Gives up with false after 10 seconds, so a prefetch that never starts fails the test instead
  // of hanging it.
  bool wait_for_started(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return started.size() >= count; });
  }

  std::mutex mutex;
  std::condition_variable_any changed;
  bool released = false;
  std::vector<std::string> started, stoppedIds;
};

Track service_track(std::string id) {
  Track t = hit(std::move(id));
  t.title = "T";
  t.artist = "A";
  return t;
}

// One prefetch runs; of those that wait the newest are kept, each once.
TEST(PrefetcherTest, RunsOneAtATimeAndKeepsTheNewestWaiting) {
  test_support::TempDir dir;
  auto service = std::make_shared<HeldService>();
  {
    Prefetcher prefetcher(dir.path());
    prefetcher.request(service, service_track("first"));
    // Until "first" has left the queue it would count among the waiting ones and shift the numbers
    // below.
    ASSERT_TRUE(service->wait_for_started(1));
    // The second v2 changes nothing, not even its place: v1 v2 v3 v4 fill the queue, v5 pushes out
    // v1 and v6 pushes out v2, leaving v3 to v6. Had v2 moved to the back, v3 would have been
    // dropped instead.
    for (std::string id : {"v1", "v2", "v3", "v2", "v4", "v5", "v6"}) prefetcher.request(service, service_track(id));
    EXPECT_EQ(prefetcher.waiting(), kPrefetchQueue);
    EXPECT_EQ(service->started_ids().size(), 1u);
    service->release();
    // "first" plus the four that waited.
    ASSERT_TRUE(service->wait_for_started(5));
    EXPECT_EQ(prefetcher.waiting(), 0u);
  }
  EXPECT_EQ(service->started_ids(), (std::vector<std::string>{"first", "v3", "v4", "v5", "v6"}));
}

// release() is never called, so the stop check is the only way out for "first".
TEST(PrefetcherTest, GoingAwayStopsThePrefetchUnderWayAndDropsTheRest) {
  test_support::TempDir dir;
  auto service = std::make_shared<HeldService>();
  {
    Prefetcher prefetcher(dir.path());
    prefetcher.request(service, service_track("first"));
    ASSERT_TRUE(service->wait_for_started(1));
    prefetcher.request(service, service_track("second"));
  }
  // Read without the mutex, which relies on the Prefetcher's destructor having waited for the
  // extraction to return.
  EXPECT_EQ(service->stoppedIds, std::vector<std::string>{"first"});
  EXPECT_EQ(service->started_ids(), std::vector<std::string>{"first"});
}

}  // namespace
}  // namespace morvanta
