#pragma once
// Starting this program again in place of the running one.

#include <filesystem>
#include <string>

namespace morvanta::platform {

// The running executable's own path, read now: an update that replaces the file
// later leaves this path naming the new one.
std::filesystem::path own_executable();

// Replaces this process with a new run of `executable` and the given argument vector
// (argv[0] first, null-terminated). Returns only when that fails, with the reason.
std::string relaunch(const std::filesystem::path& executable, char** argv);

}  // namespace morvanta::platform
