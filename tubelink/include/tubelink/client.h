#pragma once
// The TubeLink client (one per program), its builder and the per-call query.
//
//   auto client = tubelink::TubeLinkBuilder().storage_folder(dir).build();   // once
//   tubelink::TubeLinkQuery query = (*client)->new_query();                  // per call
//   // then an operation such as music_search_tracks(query, "text")
//
// Tests point every site at a loopback server and replace the clock, the sleeper,
// the random source and the background spawner through the builder.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "tubelink/botguard.h"
#include "tubelink/error.h"
#include "tubelink/language.h"
#include "tubelink/version.h"

namespace tubelink {

inline constexpr std::string_view kDefaultUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

struct QueryOptions {
  std::optional<std::string> timezone;     // "UTC" when absent
  std::optional<std::string> visitorData;  // sent instead of one from the pool
  std::int16_t utcOffsetMinutes = 0;       // a request accepts -1559..1559
  bool report = false;                     // report every request, not only doubtful ones
  bool strict = false;                     // mapping warnings fail the request
  std::optional<bool> auth;                // true adds the authorisation headers
  LanguageCode language = LanguageCode::En;
  CountryCode country = CountryCode::Us;
};

class TubeLink;

struct TubeLinkQuery : QueryOptions {
  std::shared_ptr<const TubeLink> client;
};

// Where requests go. The origins written into headers and bodies stay the real
// sites' whatever these say.
struct SiteAddresses {
  std::string youtube = "https://www.youtube.com";
  std::string music = "https://music.youtube.com";
  std::string mobile = "https://m.youtube.com";
  std::string app_api = "https://youtubei.googleapis.com";
};

using Clock = std::function<std::chrono::system_clock::time_point()>;
using Sleeper = std::function<void(std::chrono::milliseconds)>;
// Runs a task detached from the caller (the visitor-data refresh).
using Spawner = std::function<void(std::function<void()>)>;

struct ClientState;

class TubeLink : public std::enable_shared_from_this<TubeLink> {
 public:
  explicit TubeLink(std::unique_ptr<ClientState> state);
  ~TubeLink();
  TubeLink(const TubeLink&) = delete;
  TubeLink& operator=(const TubeLink&) = delete;

  // A query with a copy of the default options and a new reference to this client.
  TubeLinkQuery new_query() const;

  const QueryOptions& default_options() const;
  ClientState& state() const { return *state_; }

 private:
  std::unique_ptr<ClientState> state_;
};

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
