#pragma once
// Semantic versions (MAJOR.MINOR.PATCH[-PRE][+BUILD]) and their precedence.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace morvanta {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release

  // Precedence: numbers compare numerically; a pre-release comes before its release.
  std::strong_ordering operator<=>(const SemVer& other) const;
  bool operator==(const SemVer& other) const { return (*this <=> other) == 0; }
};

// Accepts an optional leading "v"; build metadata is read and ignored.
tl::expected<SemVer, std::string> parse_semver(std::string_view text);

}  // namespace morvanta
