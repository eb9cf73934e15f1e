#pragma once
// Starts a test's child process with its standard output on a pipe.

#include <spawn.h>
#include <unistd.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace morvanta::test_support {

struct PipedChild {
  pid_t pid = -1;
  int output = -1;  // the read end of the child's standard output
};

// `args[0]` is the program (looked up on PATH when it names no folder); `env` is the child's
// whole environment, the test's own when absent.
inline PipedChild start_with_piped_output(std::vector<std::string> args,
                                          std::optional<std::vector<std::string>> env = std::nullopt) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  auto pointers = [](std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (auto& t : texts) list.push_back(t.data());
    list.push_back(nullptr);
    return list;
  };
  std::vector<char*> argv = pointers(args);
  std::vector<char*> envp = env ? pointers(*env) : std::vector<char*>{};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  PipedChild child;
  const int rc = posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), env ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start " + args[0]);
  }
  child.output = out[0];
  return child;
}

}  // namespace morvanta::test_support
