#pragma once
// Reads a list of files on worker threads while the caller takes the results one by one
// in the list's order, so the caller's own work on the results overlaps the reading.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/track.h"

namespace morvanta {

class OrderedReads {
 public:
  using Read = std::function<std::optional<Track>(const std::string& path)>;

  // Starts up to `max_threads` readers (no more than there are files). Reads on the
  // caller's thread when no thread can be started.
  OrderedReads(const std::vector<std::string>& files, Read read, unsigned max_threads);
  OrderedReads(const OrderedReads&) = delete;
  OrderedReads& operator=(const OrderedReads&) = delete;
  // Stops the readers after the files they hold.
  ~OrderedReads();

  // The next file's result in the list's order. A file no reader has started yet, or whose
  // reader is held up, is read on the caller's thread too, and the first result counts
  // (both are the same). Rethrows what a reader threw.
  std::optional<Track> next();
  bool done() const { return handed_ == files_.size(); }

 private:
  void read_files();

  const std::vector<std::string>& files_;
  Read read_;
  std::vector<std::optional<Track>> results_;
  std::vector<char> ready_;  // per file, under mutex_
  std::exception_ptr failure_;
  std::mutex mutex_;
  std::condition_variable became_ready_;
  std::atomic<std::size_t> next_file_{0};
  std::size_t handed_ = 0;  // changed under mutex_ while readers run
  std::vector<std::jthread> readers_;  // last: joined before the rest goes
};

}  // namespace morvanta
