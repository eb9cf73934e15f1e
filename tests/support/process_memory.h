#pragma once
// The resident set of another process, as /proc shows it.

#include <sys/types.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace morvanta::test_support {

// VmRSS in KiB; -1 when the process is gone.
inline long resident_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

}  // namespace morvanta::test_support
