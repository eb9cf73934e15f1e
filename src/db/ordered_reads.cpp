#include "db/ordered_reads.h"

#include <chrono>
#include <system_error>

namespace morvanta {

namespace {

// Far longer than a file takes to read: a reader this late has been put aside by a busy
// system or waits on a slow disk, and every later result waits with it.
constexpr std::chrono::milliseconds kHeldUp{1};

// Ends a listing the caller no longer wants.
struct ListingStopped {};

}  // namespace

OrderedReads::OrderedReads(List list, Read read, unsigned max_threads)
    : list_(std::move(list)), read_(std::move(read)) {
  try {
    lister_ = std::jthread([this] { list_files(); });
  } catch (const std::system_error&) {
    list_files();
  }
  for (unsigned i = 0; i < max_threads; ++i) {
    try {
      readers_.emplace_back([this] { read_files(); });
    } catch (const std::system_error&) {
      break;  // fewer readers read the same files
    }
  }
}

OrderedReads::~OrderedReads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  more_files_.notify_all();
}

void OrderedReads::fail(std::exception_ptr failure) {
  if (!failure_) failure_ = std::move(failure);
  stopping_ = true;
  more_files_.notify_all();
  became_ready_.notify_one();
}

void OrderedReads::list_files() {
  std::exception_ptr failure;
  try {
    list_([this](std::string path) { add(std::move(path)); });
  } catch (const ListingStopped&) {
  } catch (...) {
    failure = std::current_exception();
  }
  std::lock_guard lock(mutex_);
  listed_ = true;
  if (failure) fail(failure);
  more_files_.notify_all();
  became_ready_.notify_one();
}

void OrderedReads::add(std::string path) {
  std::lock_guard lock(mutex_);
  if (stopping_) throw ListingStopped{};
  files_.push_back(std::move(path));
  results_.emplace_back();
  ready_.push_back(0);
  more_files_.notify_one();
  if (files_.size() - 1 == handed_) became_ready_.notify_one();  // the caller may wait for it to be listed
}

void OrderedReads::read_files() {
  for (;;) {
    std::size_t i;
    std::string path;
    {
      std::unique_lock lock(mutex_);
      more_files_.wait(lock, [&] { return next_file_ < files_.size() || listed_ || stopping_; });
      if (stopping_ || next_file_ == files_.size()) return;
      i = next_file_++;
      path = files_[i];
    }
    std::optional<Track> track;
    std::exception_ptr failure;
    try {
      track = read_(path);
    } catch (...) {
      failure = std::current_exception();
    }
    std::lock_guard lock(mutex_);
    if (failure) return fail(failure);
    if (ready_[i]) continue;  // the caller read it meanwhile
    results_[i] = std::move(track);
    ready_[i] = 1;
    // The caller waits only for the next file in order; waking it for a later one costs a switch for nothing.
    if (i == handed_) became_ready_.notify_one();
  }
}

std::optional<std::optional<Track>> OrderedReads::next() {
  std::unique_lock lock(mutex_);
  became_ready_.wait(lock, [&] { return handed_ < files_.size() || listed_ || failure_; });
  if (failure_) std::rethrow_exception(failure_);
  if (handed_ == files_.size()) return std::nullopt;
  const std::size_t i = handed_;
  const bool no_reader_has_it = next_file_ == i;
  if (no_reader_has_it) ++next_file_;
  if (no_reader_has_it || !became_ready_.wait_for(lock, kHeldUp, [&] { return ready_[i] || failure_; })) {
    const std::string path = files_[i];
    lock.unlock();
    std::optional<Track> own = read_(path);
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
