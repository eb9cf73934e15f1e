#pragma once
// Runs a program as a child process without a shell: its own process group, standard
// output and standard error read through pipes until both end, bounded in time.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace morvanta::platform {

struct ChildOutput {
  int exitCode = 0;  // 128 + the signal number when a signal ended it
  std::string out;
  std::string err;
};

struct ChildError {
  enum class Kind { Launch, TimedOut };
  Kind kind = Kind::Launch;
  std::string message;  // the system's error text for Launch
};

// Standard input, the working folder and the environment are the caller's. When the
// time limit runs out, the child's whole process group is killed.
tl::expected<ChildOutput, ChildError> run_child(const std::filesystem::path& program,
                                                const std::vector<std::string>& args,
                                                std::chrono::milliseconds limit);

}  // namespace morvanta::platform
