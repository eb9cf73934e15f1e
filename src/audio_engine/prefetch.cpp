/*
 * Feeds a single worker thread from a short queue of tracks to fetch. request() adds a job under
 * the mutex, and work() takes it out and runs prefetch_stream with the lock released, so callers
 * do not wait for a fetch. closing_ both ends the worker's wait and serves as the stop check of a
 * running fetch.
 */
#include "audio_engine/prefetch.h"

#include <algorithm>
#include <system_error>

#include "audio_engine/stream_cache.h"
#include "platform/memory_trim.h"

namespace morvanta {

void prefetch_stream(ServiceStreams& service, const std::filesystem::path& cacheDir, const std::string& id,
                     const std::string& title, const std::string& artist, const StopCheck& stop) {
  std::string key = id;
  if (id.starts_with("sp_")) {
    auto hits = service.search_tracks(title + " " + artist, stop);
    if (!hits || hits->empty()) return;
    key = hits->front().id;
  }
  if (!is_safe_service_id(key)) return;
  // Only the m4a name is probed; nothing is deleted here.
  std::error_code ec;
  auto size = std::filesystem::file_size(cacheDir / (key + ".m4a"), ec);
  // A file of exactly 8192 bytes is fetched again, one of 8193 is kept; a missing file sets ec.
  if (!ec && size > kCacheMinValidBytes) return;
  if (service.extract_audio(key, cacheDir, key, stop)) platform::trim_working_set();
}

Prefetcher::Prefetcher(std::filesystem::path cacheDir) : cacheDir_(std::move(cacheDir)), worker_([this] { work(); }) {}

Prefetcher::~Prefetcher() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, or the worker could miss the wake-up between its check and its sleep,
    // and join() would hang.
    closing_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
}

void Prefetcher::request(std::shared_ptr<ServiceStreams> service, const Track& track) {
  {
    std::lock_guard lock(mutex_);
    if (std::any_of(jobs_.begin(), jobs_.end(), [&](const Job& job) { return job.id == track.id; })) return;
    // With A, B, C and D waiting, a request for E leaves B, C, D and E.
    if (jobs_.size() == kPrefetchQueue) jobs_.pop_front();
    jobs_.push_back(Job{std::move(service), track.id, track.title, track.artist});
  }
  wake_.notify_one();
}

std::size_t Prefetcher::waiting() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void Prefetcher::work() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
      if (closing_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    prefetch_stream(*job.service, cacheDir_, job.id, job.title, job.artist, [this] { return closing_.load(); });
  }
}

}  // namespace morvanta
