#include "db/ordered_reads.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace morvanta {

namespace {

// Far longer than a file takes to read: a reader this late has been put aside by a busy
// system or waits on a slow disk, and every later result waits with it.
constexpr std::chrono::milliseconds kHeldUp{1};

}  // namespace

OrderedReads::OrderedReads(const std::vector<std::string>& files, Read read, unsigned max_threads)
    : files_(files), read_(std::move(read)), results_(files.size()), ready_(files.size(), 0) {
  const std::size_t wanted = std::min<std::size_t>(max_threads, files.size());
  for (std::size_t i = 0; i < wanted; ++i) {
    try {
      readers_.emplace_back([this] { read_files(); });
    } catch (const std::system_error&) {
      break;  // fewer readers read the same files
    }
  }
}

OrderedReads::~OrderedReads() { next_file_ = files_.size(); }

void OrderedReads::read_files() {
  for (std::size_t i; (i = next_file_.fetch_add(1)) < files_.size();) {
    std::optional<Track> track;
    std::exception_ptr failure;
    try {
      track = read_(files_[i]);
    } catch (...) {
      failure = std::current_exception();
      next_file_ = files_.size();
    }
    bool awaited;
    {
      std::lock_guard lock(mutex_);
      if (!ready_[i]) {  // else the caller read it meanwhile
        results_[i] = std::move(track);
        ready_[i] = 1;
      }
      if (failure && !failure_) failure_ = failure;
      // The caller waits only for the next file in order; waking it for a later one costs a switch for nothing.
      awaited = i == handed_ || failure;
    }
    if (awaited) became_ready_.notify_one();
  }
}

std::optional<Track> OrderedReads::next() {
  if (readers_.empty()) return read_(files_[handed_++]);
  const std::size_t i = handed_;
  std::size_t unclaimed = i;
  const bool no_reader_has_it = next_file_.compare_exchange_strong(unclaimed, i + 1);
  std::unique_lock lock(mutex_);
  if (no_reader_has_it || !became_ready_.wait_for(lock, kHeldUp, [&] { return ready_[i] || failure_; })) {
    lock.unlock();
    std::optional<Track> own = read_(files_[i]);
    lock.lock();
    if (!ready_[i]) {
      results_[i] = std::move(own);
      ready_[i] = 1;
    }
  }
  if (failure_) std::rethrow_exception(failure_);
  ++handed_;
  return std::move(results_[i]);
}

}  // namespace morvanta
