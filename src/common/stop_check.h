#pragma once
// How long work learns that its caller no longer wants it: asked now and then (while a
// child process runs, while a caller waits for a turn); true ends the work early.

#include <functional>

namespace morvanta {

using StopCheck = std::function<bool()>;

inline bool stop_requested(const StopCheck& stop) { return stop && stop(); }

}  // namespace morvanta
