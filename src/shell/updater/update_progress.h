#pragma once
// One step of a package download, and its form for the page.

#include <cstdint>
#include <optional>
#include <string>

namespace morvanta {

struct UpdateProgress {
  enum class Kind { Started, Progress, Finished } kind = Kind::Started;
  std::optional<std::uint64_t> contentLength;  // Started
  std::uint64_t chunkLength = 0;               // Progress
};

// The payload of "updater://progress".
std::string write_update_progress(const UpdateProgress& progress);

}  // namespace morvanta
