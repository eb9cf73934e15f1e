#include "db/ordered_reads.h"

#include <algorithm>
#include <system_error>

namespace morvanta {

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
      results_[i] = std::move(track);
      ready_[i] = 1;
      if (failure && !failure_) failure_ = failure;
      // The caller waits only for the next file in order; waking it for a later one costs a switch for nothing.
      awaited = i == handed_ || failure;
    }
    if (awaited) became_ready_.notify_one();
  }
}

std::optional<Track> OrderedReads::next() {
  if (readers_.empty()) return read_(files_[handed_++]);
  std::unique_lock lock(mutex_);
  became_ready_.wait(lock, [&] { return ready_[handed_] || failure_; });
  if (failure_) std::rethrow_exception(failure_);
  return std::move(results_[handed_++]);
}

}  // namespace morvanta
