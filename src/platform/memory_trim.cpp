#include "platform/memory_trim.h"

#include <malloc.h>

namespace morvanta::platform {

namespace {

constexpr std::size_t kTrimAfterBytes = 1024 * 1024;
constexpr int kHeapArenas = 2;
constexpr int kOwnMappingBytes = 1024 * 1024;

}  // namespace

void trim_working_set() { malloc_trim(0); }

void trim_after(std::size_t bytes) {
  if (bytes >= kTrimAfterBytes) trim_working_set();
}

void bound_heap_arenas() {
  mallopt(M_ARENA_MAX, kHeapArenas);
  // A fixed threshold: blocks this large always get a mapping of their own and go back to the system
  // when freed, where glibc would otherwise raise the threshold after the first one and keep every
  // later large request body or answer in the heap.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
}

}  // namespace morvanta::platform
