#pragma once
// Whether a process has ended: gone, or a zombie waiting for its reaper.

#include <fstream>
#include <iterator>
#include <string>

namespace morvanta::test_support {

inline bool process_gone(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), {}};
  return stat.empty() || stat.find(") Z ") != std::string::npos;
}

}  // namespace morvanta::test_support
