#pragma once
// Fills the stream cache ahead of a play, so that play_track finds a file and starts
// without an extraction. Silent: every failure is dropped.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "audio_engine/play_request.h"
#include "audio_engine/service_streams.h"

namespace morvanta {

// Resolves an imported ("sp_") track by searching its title and artist, then extracts
// the video into the cache unless its m4a file is already there. Blocks until done or
// until the stop check ends the extraction.
void prefetch_stream(ServiceStreams& service, const std::filesystem::path& cacheDir, const std::string& id,
                     const std::string& title, const std::string& artist, const StopCheck& stop = {});

// Prefetches waiting for this one.
inline constexpr std::size_t kPrefetchQueue = 4;

// Runs prefetches one at a time on a thread of its own, never on the command pool. At
// most kPrefetchQueue wait; a newer request pushes the oldest out, since the page asks
// for the neighbours of what plays now.
class Prefetcher {
 public:
  explicit Prefetcher(std::filesystem::path cacheDir);
  ~Prefetcher();  // drops what waits and stops the prefetch under way
  Prefetcher(const Prefetcher&) = delete;
  Prefetcher& operator=(const Prefetcher&) = delete;

  // A track already waiting is not queued twice.
  void request(std::shared_ptr<ServiceStreams> service, const Track& track);

  std::size_t waiting() const;

 private:
  struct Job {
    std::shared_ptr<ServiceStreams> service;
    std::string id, title, artist;
  };
  void work();

  const std::filesystem::path cacheDir_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::atomic<bool> closing_{false};
  std::thread worker_;
};

}  // namespace morvanta
