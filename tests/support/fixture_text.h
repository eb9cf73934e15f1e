#pragma once
// The whole text of a hand-written fixture file; a missing or empty one is a test fault.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace morvanta::test_support {

inline std::string fixture_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (text.str().empty()) throw std::runtime_error("missing fixture " + path.string());
  return text.str();
}

}  // namespace morvanta::test_support
