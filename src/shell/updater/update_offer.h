#pragma once
// A newer version the update manifest offers, its reading from a manifest, and its form
// for the page.

#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace morvanta {

struct UpdateOffer {
  std::string version;
  std::string currentVersion;
  std::optional<std::string> date;
  std::optional<std::string> body;
  std::string url;
  std::string signature;  // the .minisig text
};

// Reads a fetched manifest: the offer of a version newer than `currentVersion` for
// `target`, nothing when it offers none, or why the manifest cannot be used.
tl::expected<std::optional<UpdateOffer>, std::string> read_update_manifest(std::string_view text,
                                                                           const std::string& currentVersion,
                                                                           const std::string& target);

// The page's answer to a check: {"version","currentVersion","date","body"}.
std::string write_update_offer(const UpdateOffer& offer);

}  // namespace morvanta
