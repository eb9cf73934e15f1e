#include "tubelink/client.h"

#include <thread>

#include "client/client_state.h"
#include "tubelink/botguard.h"
#include "tubelink/cache_data.h"
#include "tubelink/cache_file.h"
#include "tubelink/report_folder.h"
#include "tubelink/tubelink_builder.h"

namespace tubelink {

TubeLink::TubeLink(std::unique_ptr<ClientState> state) : state_(std::move(state)) {}
TubeLink::~TubeLink() = default;

const QueryOptions& TubeLink::default_options() const { return state_->defaults; }

TubeLinkQuery TubeLink::new_query() const {
  TubeLinkQuery query;
  static_cast<QueryOptions&>(query) = state_->defaults;
  query.client = shared_from_this();
  return query;
}

TubeLinkBuilder& TubeLinkBuilder::storage_folder(std::filesystem::path folder) {
  storage_folder_ = std::move(folder);
  return *this;
}
TubeLinkBuilder& TubeLinkBuilder::sites(SiteAddresses sites) {
  sites_ = std::move(sites);
  return *this;
}
TubeLinkBuilder& TubeLinkBuilder::clock(Clock clock) {
  clock_ = std::move(clock);
  return *this;
}
TubeLinkBuilder& TubeLinkBuilder::sleeper(Sleeper sleeper) {
  sleeper_ = std::move(sleeper);
  return *this;
}
TubeLinkBuilder& TubeLinkBuilder::random_source(RandomSource random) {
  random_ = std::move(random);
  return *this;
}
TubeLinkBuilder& TubeLinkBuilder::spawner(Spawner spawner) {
  spawner_ = std::move(spawner);
  return *this;
}
TubeLinkBuilder& TubeLinkBuilder::oauth_client(std::string client_id, std::string client_secret) {
  oauth_client_id_ = std::move(client_id);
  oauth_client_secret_ = std::move(client_secret);
  return *this;
}
TubeLinkBuilder& TubeLinkBuilder::botguard_programs(std::vector<std::string> programs) {
  botguard_programs_ = std::move(programs);
  return *this;
}
TubeLinkBuilder& TubeLinkBuilder::on_request_headers(std::function<void(std::string_view)> hook) {
  on_request_headers_ = std::move(hook);
  return *this;
}

tl::expected<std::shared_ptr<TubeLink>, TubeLinkError> TubeLinkBuilder::build() const {
  auto state = std::make_unique<ClientState>();
  state->sites = sites_;
  state->clock = clock_ ? clock_ : Clock([] { return std::chrono::system_clock::now(); });
  state->sleeper = sleeper_ ? sleeper_ : Sleeper([](std::chrono::milliseconds d) { std::this_thread::sleep_for(d); });
  state->random = random_ ? random_ : thread_random_source();
  Spawner spawner =
      spawner_ ? spawner_ : Spawner([](std::function<void()> task) { std::thread(std::move(task)).detach(); });
  state->oauth_client_id = oauth_client_id_;
  state->oauth_client_secret = oauth_client_secret_;

  morvanta::http::ClientOptions http_options;
  http_options.user_agent = state->user_agent;
  http_options.timeout = std::chrono::seconds(20);
  http_options.on_request_headers = on_request_headers_;
  auto http = morvanta::http::HttpClient::create(std::move(http_options));
  if (!http) return tl::unexpected(error_from_http(http.error()));
  state->http = std::move(*http);

  const std::filesystem::path folder = storage_folder_.value_or(std::filesystem::path());
  state->cache = std::make_unique<CacheFile>(folder / "tubelink_cache.json");

  CacheData cached;
  if (auto text = state->cache->read())
    if (auto parsed = parse_cache_data(*text)) cached = std::move(*parsed);
  for (ClientKind kind : kWebClientKinds)
    if (auto it = cached.clients.find(kind); it != cached.clients.end()) state->version_slot(kind).entry = it->second;
  state->deobf = std::move(cached.deobf);
  state->oauth_token = std::move(cached.oauth_token);
  state->auth_cookie = std::move(cached.auth_cookie);

  state->visitor_pool = std::make_shared<VisitorDataPool>(state->http, sites_.music, state->random, std::move(spawner));

  for (const std::string& program : botguard_programs_) {
    if (auto found = check_botguard_program(program)) {
      state->botguard = BotguardRecord{found->first, found->second, folder / "bg_snapshot.bin"};
      break;
    }
  }

  state->reports = std::make_unique<ReportFolder>(folder / "tubelink_reports");
  return std::make_shared<TubeLink>(std::move(state));
}

}  // namespace tubelink
