#pragma once
// The updater: reads our update manifest from the configured endpoints, offers a newer
// version, downloads its package, checks the package's minisign signature against the
// configured public key and replaces the executable atomically.
//
// Manifest (JSON, served at each endpoint):
//   {"version": "0.1.11", "notes": "...", "pub_date": "2026-12-01T12:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://.../morvanta", "signature": "<Base64 of the .minisig text>"}}}

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <tl/expected.hpp>

#include "shell/updater/update_offer.h"
#include "shell/updater/update_progress.h"

namespace morvanta {

inline constexpr const char* kUpdateTarget = "linux-x86_64";

struct UpdaterOptions {
  std::vector<std::string> endpoints;
  std::string pubkey;          // Base64 of the minisign public-key text
  std::string currentVersion;  // the running version
  std::filesystem::path executable;  // the file an installed package replaces
  std::string target = kUpdateTarget;
  std::chrono::seconds timeout{300};
  std::size_t maxPackageBytes = 512u << 20;
};

class Updater {
 public:
  explicit Updater(UpdaterOptions options);

  // Nothing when the manifest offers no newer version. Endpoints are tried in order.
  tl::expected<std::optional<UpdateOffer>, std::string> check() const;

  // Downloads, verifies and installs; progress is reported from the calling thread.
  tl::expected<void, std::string> download_and_install(const UpdateOffer& offer,
                                                       const std::function<void(const UpdateProgress&)>& progress) const;

 private:
  tl::expected<std::optional<UpdateOffer>, std::string> read_manifest(const std::string& text) const;

  UpdaterOptions options_;
};

}  // namespace morvanta
