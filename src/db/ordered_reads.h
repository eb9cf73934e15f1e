#pragma once
// Lists files on a thread of its own and reads them on worker threads while the caller
// takes the results one by one in the listing's order, so the listing, the reading and
// the caller's own work on the results overlap.

#include <condition_variable>
#include <cstddef>
#include <deque>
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
  // Calls `add` with every file, in order.
  using List = std::function<void(const std::function<void(std::string path)>& add)>;

  // Starts the listing and up to `max_threads` readers. What no thread can be started for
  // runs on the caller's thread: the listing here, the reading in next().
  OrderedReads(List list, Read read, unsigned max_threads);
  OrderedReads(const OrderedReads&) = delete;
  OrderedReads& operator=(const OrderedReads&) = delete;
  // Stops the listing and the readers after the files they hold.
  ~OrderedReads();

  // The next file's result in the listing's order (nothing inside for a file that cannot
  // be read); nothing at all once every listed file has been handed over. A file no reader
  // has started yet, or whose reader is held up, is read on the caller's thread too, and
  // the first result counts (both are the same). Rethrows what the listing or a reader threw.
  std::optional<std::optional<Track>> next();

 private:
  void list_files();
  void add(std::string path);
  void read_files();
  void fail(std::exception_ptr failure);  // under mutex_

  List list_;
  Read read_;
  std::mutex mutex_;
  // All below under mutex_.
  std::vector<std::string> files_;
  std::deque<std::optional<Track>> results_;
  std::vector<char> ready_;  // per file
  std::size_t next_file_ = 0;  // the first file no reader has taken
  std::size_t handed_ = 0;
  bool listed_ = false, stopping_ = false;
  std::exception_ptr failure_;
  std::condition_variable more_files_;   // readers wait on it
  std::condition_variable became_ready_;  // the caller waits on it
  // Last: joined before the rest goes.
  std::jthread lister_;
  std::vector<std::jthread> readers_;
};

}  // namespace morvanta
