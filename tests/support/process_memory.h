#pragma once
// The resident set of another process, as /proc shows it.

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace morvanta::test_support {

// A field of the process's status in KiB ("VmRSS", "RssAnon", ...); -1 when the process is gone.
inline long status_kib(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const std::string prefix = field + ":";
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  return -1;
}

inline long resident_kib(pid_t pid) { return status_kib(pid, "VmRSS"); }

// Resident memory of its own (heap, stacks), without the pages of its program and libraries.
inline long anonymous_resident_kib(pid_t pid) { return status_kib(pid, "RssAnon"); }

}  // namespace morvanta::test_support
