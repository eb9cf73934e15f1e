#include "db/ordered_reads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace morvanta {
namespace {

std::vector<std::string> numbered(int count) {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) files.push_back(std::to_string(i));
  return files;
}

// Every seventh file is unreadable.
std::optional<Track> read_number(const std::string& path) {
  if (std::stoi(path) % 7 == 0) return std::nullopt;
  Track t;
  t.id = path;
  return t;
}

TEST(OrderedReads, HandsResultsBackInTheFilesOrder) {
  const auto files = numbered(3000);
  for (unsigned threads : {0U, 1U, 8U}) {
    SCOPED_TRACE(threads);
    OrderedReads reads(files, read_number, threads);
    std::size_t i = 0;
    for (; !reads.done(); ++i) {
      auto track = reads.next();
      if (i % 7 == 0)
        EXPECT_FALSE(track);
      else
        EXPECT_EQ(track.value().id, files[i]);
    }
    EXPECT_EQ(i, files.size());
  }
}

TEST(OrderedReads, AFileWhoseReaderIsHeldUpIsReadByTheCallerToo) {
  const auto files = numbered(50);
  const auto caller = std::this_thread::get_id();
  std::mutex mutex;
  std::condition_variable changed;
  bool reader_started = false, caller_has_it = false;
  OrderedReads reads(
      files,
      [&](const std::string& path) -> std::optional<Track> {
        Track t;
        t.id = path;
        t.title = std::this_thread::get_id() == caller ? "caller" : "reader";
        if (path == "0" && t.title == "reader") {
          // Held up until the caller has the first result: a caller that only waits never gets it.
          std::unique_lock lock(mutex);
          reader_started = true;
          changed.notify_all();
          changed.wait_for(lock, std::chrono::seconds(10), [&] { return caller_has_it; });
        }
        return t;
      },
      4);
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return reader_started; }));
  }
  auto first = reads.next();
  {
    std::lock_guard lock(mutex);
    caller_has_it = true;
  }
  changed.notify_all();
  EXPECT_EQ(first.value().title, "caller");
  for (std::size_t i = 1; !reads.done(); ++i) EXPECT_EQ(reads.next().value().id, files[i]);
}

TEST(OrderedReads, AReadersExceptionReachesTheCaller) {
  const auto files = numbered(500);
  OrderedReads reads(
      files,
      [](const std::string& path) -> std::optional<Track> {
        if (path == "300") throw std::runtime_error("unreadable");
        return Track{};
      },
      8);
  EXPECT_THROW(
      {
        while (!reads.done()) reads.next();
      },
      std::runtime_error);
}

TEST(OrderedReads, StoppingEarlyEndsTheReaders) {
  const auto files = numbered(5000);
  OrderedReads reads(files, read_number, 8);
  for (int i = 0; i < 10; ++i) reads.next();
}  // the destructor stops and joins the readers holding files

}  // namespace
}  // namespace morvanta
