#pragma once
// Runs a program as a child process without a shell: its own process group, standard
// output and standard error read through pipes until both end, bounded in time and in
// the output kept, stopped on request. The child dies with the thread that started it
// (a parent-death signal), and an owner's children can be ended together at quit.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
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
  enum class Kind { Launch, TimedOut, Stopped, OutputTooLarge };
  Kind kind = Kind::Launch;
  std::string message;  // the system's error text for Launch
};

// The process groups of the children running for one owner. Once ended, it kills what
// runs and refuses new children.
class ChildGroups {
 public:
  void end_all();
  bool ended() const;

 private:
  friend class ChildRegistration;
  bool add(pid_t group);
  void remove(pid_t group);

  mutable std::mutex mutex_;
  std::set<pid_t> groups_;
  bool ended_ = false;
};

struct ChildLimits {
  std::chrono::milliseconds time{0};  // the whole group is killed when it runs out
  std::size_t outputBytes = 1 << 20;  // per stream; more ends the run
  std::function<bool()> stopRequested = {};  // asked about ten times a second; true ends the run
  ChildGroups* groups = nullptr;        // where the run is registered while it runs
};

// Standard input, the working folder and the environment are the caller's. A run
// that is ended early (time, output, stop request, its groups ended) takes its whole
// process group with it.
tl::expected<ChildOutput, ChildError> run_child(const std::filesystem::path& program,
                                                const std::vector<std::string>& args, const ChildLimits& limits);

}  // namespace morvanta::platform
