#pragma once
// The TubeLink client (one per program) and the per-call query.
//
//   auto client = tubelink::TubeLinkBuilder().storage_folder(dir).build();   // once
//   tubelink::TubeLinkQuery query = (*client)->new_query();                  // per call
//   // then an operation such as music_search_tracks(query, "text")

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>

#include "tubelink/query_options.h"
#include "tubelink/tubelink_query.h"

namespace tubelink {

inline constexpr std::string_view kDefaultUserAgent =
    "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

// What the client takes from its surroundings; the builder replaces them in tests.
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

}  // namespace tubelink
