/*
 * Starts xdg-open through posix_spawnp and leaves a detached thread to collect its exit status, so
 * the caller has its answer as soon as the spawn succeeds or fails.
 */
#include "platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace morvanta::platform {

tl::expected<void, std::string> open_in_browser(const std::string& address) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group: a signal to ours does not reach the browser.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) return tl::unexpected("cannot start xdg-open: " + std::string(std::strerror(rc)));
  // Without this wait the finished child would stay a zombie; the loop repeats when a signal
  // interrupts it.
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return {};
}

}  // namespace morvanta::platform
