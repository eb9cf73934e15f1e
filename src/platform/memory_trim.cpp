#include "platform/memory_trim.h"

#include <malloc.h>

namespace morvanta::platform {

namespace {

constexpr std::size_t kTrimAfterBytes = 1024 * 1024;
constexpr int kHeapArenas = 2;

}  // namespace

void trim_working_set() { malloc_trim(0); }

void trim_after(std::size_t bytes) {
  if (bytes >= kTrimAfterBytes) trim_working_set();
}

void bound_heap_arenas() { mallopt(M_ARENA_MAX, kHeapArenas); }

}  // namespace morvanta::platform
