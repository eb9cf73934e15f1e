#pragma once
// Whole files as bytes, and hand-written fixture files.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace morvanta::test_support {

// The file's bytes; empty when it is missing.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The whole text of a hand-written fixture file; a missing or empty one is a test fault.
inline std::string fixture_text(const std::filesystem::path& path) {
  std::string text = read_file(path);
  if (text.empty()) throw std::runtime_error("missing fixture " + path.string());
  return text;
}

}  // namespace morvanta::test_support
