#pragma once
// A newer version the update manifest offers, and its form for the page.

#include <optional>
#include <string>

namespace morvanta {

struct UpdateOffer {
  std::string version;
  std::string currentVersion;
  std::optional<std::string> date;
  std::optional<std::string> body;
  std::string url;
  std::string signature;  // the .minisig text
};

// The page's answer to a check: {"version","currentVersion","date","body"}.
std::string write_update_offer(const UpdateOffer& offer);

}  // namespace morvanta
