/*
 * Exercises a reader that gets paths from a listing callback, reads them on several threads and
 * hands the results back through next in listing order. An empty outer optional from next means
 * the end, an empty inner one a file that could not be read. Exceptions from the listing or from a
 * read come out of next, and destroying the object early has to stop both kinds of work.
 */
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

// Holds the vector by reference, so the vector must outlive the OrderedReads using this listing;
// the tests declare it first.
OrderedReads::List listing(const std::vector<std::string>& files) {
  return [&files](const auto& add) {
    for (const std::string& file : files) add(file);
  };
}

// Every seventh file is unreadable.
std::optional<Track> read_number(const std::string& path) {
  // Zero divides evenly as well, so the very first file is unreadable, then 7, 14 and so on.
  if (std::stoi(path) % 7 == 0) return std::nullopt;
  Track t;
  t.id = path;
  return t;
}

TEST(OrderedReads, HandsResultsBackInTheFilesOrder) {
  const auto files = numbered(3000);
  for (unsigned threads : {0U, 1U, 8U}) {
    SCOPED_TRACE(threads);
    OrderedReads reads(listing(files), read_number, threads);
    std::size_t i = 0;
    // The loop tests the outer optional, so an unreadable file does not end it.
    for (; auto read = reads.next(); ++i) {
      if (i % 7 == 0)
        EXPECT_FALSE(*read);
      else
        EXPECT_EQ(read->value().id, files[i]);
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
      listing(files),
      [&](const std::string& path) -> std::optional<Track> {
        Track t;
        t.id = path;
        t.title = std::this_thread::get_id() == caller ? "caller" : "reader";
        // Only a reader thread holding file 0 waits here. The caller reading the same file skips
        // this branch and the mutex, so it can finish first.
        if (path == "0" && t.title == "reader") {
          // Held up until the caller has the first result: a caller that only waits never gets it.
          std::unique_lock lock(mutex);
          reader_started = true;
          changed.notify_all();
          // The time limit keeps a failure from hanging the test: the reader's own result then
          // comes through and the title check fails.
          changed.wait_for(lock, std::chrono::seconds(10), [&] { return caller_has_it; });
        }
        return t;
      },
      4);
  {
    // Without this wait the caller could read file 0 before a reader had taken it, and nothing
    // would be held up.
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return reader_started; }));
  }
  auto first = reads.next();
  {
    // Setting the flag under the mutex means the waiting reader cannot miss it between testing the
    // condition and going to sleep.
    std::lock_guard lock(mutex);
    caller_has_it = true;
  }
  changed.notify_all();
  EXPECT_EQ(first.value().value().title, "caller");
  std::size_t i = 1;
  for (; auto read = reads.next(); ++i) EXPECT_EQ(read->value().id, files[i]);
  EXPECT_EQ(i, files.size());
}

TEST(OrderedReads, AReadersExceptionReachesTheCaller) {
  const auto files = numbered(500);
  OrderedReads reads(
      listing(files),
      [](const std::string& path) -> std::optional<Track> {
        if (path == "300") throw std::runtime_error("unreadable");
        return Track{};
      },
      8);
  EXPECT_THROW(
      {
        while (reads.next()) {
        }
      },
      std::runtime_error);
}

TEST(OrderedReads, AListingsExceptionReachesTheCallerAfterTheFilesBeforeIt) {
  OrderedReads reads(
      [](const auto& add) {
        add("1");
        add("2");
        throw std::runtime_error("unlistable");
      },
      read_number, 4);
  EXPECT_THROW(
      {
        while (reads.next()) {
        }
      },
      std::runtime_error);
}

TEST(OrderedReads, StoppingEarlyEndsTheReaders) {
  const auto files = numbered(5000);
  OrderedReads reads(listing(files), read_number, 8);
  for (int i = 0; i < 10; ++i) reads.next();
}  // the destructor stops and joins the readers holding files

TEST(OrderedReads, StoppingEarlyEndsTheListing) {
  // The bound lets the listing end by itself if stopping it fails; listed then reaches kMost and
  // the last check reports it.
  constexpr int kMost = 1'000'000;
  int listed = 0;
  {
    OrderedReads reads(
        [&listed](const auto& add) {
          while (listed < kMost) add(std::to_string(++listed));
        },
        read_number, 2);
    for (int i = 0; i < 10; ++i) reads.next();
  }
  // listed is a plain int that the listing writes, so it is read after the block above has
  // destroyed reads.
  EXPECT_LT(listed, kMost);
}

}  // namespace
}  // namespace morvanta
