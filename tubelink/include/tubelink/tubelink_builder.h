#pragma once
// Builds the TubeLink client. Tests point every site at a loopback server and
// replace the clock, the sleeper, the random source and the background spawner.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "tubelink/botguard.h"
#include "tubelink/client.h"
#include "tubelink/error.h"
#include "tubelink/random_source.h"
#include "tubelink/site_addresses.h"

namespace tubelink {

class TubeLinkBuilder {
 public:
  TubeLinkBuilder& storage_folder(std::filesystem::path folder);
  TubeLinkBuilder& sites(SiteAddresses sites);
  TubeLinkBuilder& clock(Clock clock);
  TubeLinkBuilder& sleeper(Sleeper sleeper);
  TubeLinkBuilder& random_source(RandomSource random);
  TubeLinkBuilder& spawner(Spawner spawner);
  // OAuth client identity used to refresh a stored TV token; empty by default.
  TubeLinkBuilder& oauth_client(std::string client_id, std::string client_secret);
  // Programs tried in turn for the botguard check.
  TubeLinkBuilder& botguard_programs(std::vector<std::string> programs);
  // Sees the raw header block of each request as it leaves.
  TubeLinkBuilder& on_request_headers(std::function<void(std::string_view)> hook);

  tl::expected<std::shared_ptr<TubeLink>, TubeLinkError> build() const;

 private:
  std::optional<std::filesystem::path> storage_folder_;
  SiteAddresses sites_;
  Clock clock_;
  Sleeper sleeper_;
  RandomSource random_;
  Spawner spawner_;
  std::string oauth_client_id_;
  std::string oauth_client_secret_;
  std::vector<std::string> botguard_programs_ = default_botguard_programs();
  std::function<void(std::string_view)> on_request_headers_;
};

}  // namespace tubelink
