/*
 * Reads the executable's path from /proc and replaces the process image through execv, keeping the
 * process id.
 */
#include "platform/relaunch.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace morvanta::platform {

std::filesystem::path own_executable() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, the link itself still works as an executable path.
  return ec ? std::filesystem::path("/proc/self/exe") : path;
}

std::string relaunch(const std::filesystem::path& executable, char** argv) {
  ::execv(executable.c_str(), argv);
  return "cannot relaunch " + executable.string() + ": " + std::strerror(errno);
}

}  // namespace morvanta::platform
