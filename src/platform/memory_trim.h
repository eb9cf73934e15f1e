#pragma once

#include <cstddef>

namespace morvanta::platform {

// Gives unused heap memory back to the system.
void trim_working_set();

// Gives memory back after a request or an answer of `bytes`, when that is large enough
// to have left freed pages behind.
void trim_after(std::size_t bytes);

// Bounds the C library's heaps to a few shared arenas, so that memory freed by one of
// our many threads is reused by the others and can be given back, instead of staying
// in an arena per thread; blocks of 1 MiB and more are mapped on their own and unmapped when
// freed. Called first thing in main, before any thread starts.
void bound_heap_arenas();

}  // namespace morvanta::platform
