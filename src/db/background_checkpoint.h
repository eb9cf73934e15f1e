#pragma once
// Copies the write-ahead log of one database file into the file away from the commit
// that wrote it.

#include <mutex>
#include <string>
#include <thread>

namespace morvanta {

// The copy runs on a thread of its own, with a connection of its own, and never waits for
// a reader or writer of the file: what it cannot copy stays in the log for the next copy.
class BackgroundCheckpoint {
 public:
  explicit BackgroundCheckpoint(std::string path) : path_(std::move(path)) {}
  BackgroundCheckpoint(const BackgroundCheckpoint&) = delete;
  BackgroundCheckpoint& operator=(const BackgroundCheckpoint&) = delete;
  ~BackgroundCheckpoint() { wait(); }

  // Starts a copy, after the one under way.
  void start();
  // Returns when no copy is under way.
  void wait();

 private:
  std::string path_;
  std::mutex mutex_;
  std::jthread copy_;
};

}  // namespace morvanta
