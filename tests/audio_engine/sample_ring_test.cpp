/*
 * Drives SampleRing from a single thread: a test pushes samples, pulls them into a buffer as a
 * device would, and reads the counters between the steps. The global operator new and delete are
 * replaced for the whole program, so that the last test can count heap allocations during the
 * calls it makes. The helpers return fresh vectors and so allocate, which is why that test builds
 * its buffers before it turns counting on.
 */
#include "audio_engine/sample_ring.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace {
// Allocations made while a test counts them.
std::atomic<bool> countAllocations{false};
// Atomic because operator new serves the whole program, whatever thread calls it.
std::atomic<int> allocations{0};
}  // namespace

// Our new hands out malloc's memory, so free is its matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  if (countAllocations.load()) ++allocations;
  // malloc(0) may answer null, which would look like exhausted memory, so an empty request asks
  // for one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace morvanta {
namespace {

std::vector<float> counting(std::size_t n, float from = 1) {
  std::vector<float> v(n);
  std::iota(v.begin(), v.end(), from);
  return v;
}

std::vector<float> pull(SampleRing& ring, std::size_t n) {
  // Filled with -1, so a place the ring did not write differs from the 0 it writes as silence.
  std::vector<float> out(n, -1.0f);
  ring.pull(out);
  return out;
}

TEST(SampleRing, PlaysWhatWasPushedAndSilenceWhereItRunsShort) {
  SampleRing ring(8);
  EXPECT_EQ(ring.push(counting(10)), 8u) << "only what fits";
  ring.set_complete(false);
  EXPECT_EQ(pull(ring, 6), counting(6));
  EXPECT_EQ(ring.played_since_drop(), 6u);
  EXPECT_FALSE(ring.drained());
  // Six of the eight samples are gone, so 7 and 8 come out and the other two places are silence.
  EXPECT_EQ(pull(ring, 4), (std::vector<float>{7, 8, 0, 0}));
  EXPECT_TRUE(ring.drained());
  EXPECT_EQ(ring.underruns(), 1u) << "more was due";
  ring.set_complete(true);
  pull(ring, 4);
  EXPECT_EQ(ring.underruns(), 1u) << "after the last sample silence is the end";
}

TEST(SampleRing, ADropLosesWhatWasQueuedAndTheNewSamplesPlayNext) {
  SampleRing ring(16);
  ring.push(counting(6));
  ring.set_complete(false);
  pull(ring, 2);
  ring.drop_queued();
  EXPECT_EQ(ring.queued(), 0u);
  EXPECT_EQ(ring.played_since_drop(), 0u);
  ring.push(counting(3, 100));
  EXPECT_EQ(ring.queued(), 3u);
  EXPECT_EQ(pull(ring, 3), (std::vector<float>{100, 101, 102}));
  EXPECT_EQ(ring.played_since_drop(), 3u);
  EXPECT_TRUE(ring.drained());
  EXPECT_EQ(ring.underruns(), 0u);
}

TEST(SampleRing, PausedItPlaysSilenceAndKeepsItsSamples) {
  SampleRing ring(8);
  ring.push(counting(4));
  ring.set_paused(true);
  EXPECT_EQ(pull(ring, 4), std::vector<float>(4, 0.0f));
  EXPECT_EQ(ring.played_since_drop(), 0u);
  ring.set_paused(false);
  EXPECT_EQ(pull(ring, 4), counting(4));
}

TEST(SampleRing, WithNoDevicePullingTheProducerDiscardsTheDroppedSamples) {
  SampleRing ring(8);
  ring.push(counting(8));
  ring.drop_queued();
  // The dropped samples no longer count as queued, yet they hold their places until they are
  // discarded.
  EXPECT_EQ(ring.space(), 0u);
  ring.discard_dropped_while_stopped();
  EXPECT_EQ(ring.space(), 8u);
  ring.push(counting(2, 50));
  EXPECT_EQ(pull(ring, 2), (std::vector<float>{50, 51}));
}

TEST(SampleRing, TheDeviceSideAllocatesNothing) {
  SampleRing ring(4096);
  std::vector<float> out(1024);
  const std::vector<float> samples = counting(3000);
  countAllocations = true;
  ring.push(samples);
  ring.set_complete(false);
  ring.pull(out);
  ring.drop_queued();
  ring.push(samples);
  ring.set_complete(false);
  ring.pull(out);
  ring.set_paused(true);
  ring.pull(out);
  ring.set_paused(false);
  // These pulls ask for 4096 samples, more than the 3000 last offered, and the stream is marked
  // incomplete, so an underrun must be counted.
  for (int i = 0; i < 4; ++i) ring.pull(out);  // runs short
  // Off before the checks, whose own allocations would count too.
  countAllocations = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_GT(ring.underruns(), 0u);
}

}  // namespace
}  // namespace morvanta
