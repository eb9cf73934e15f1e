/*
 * Declares the shared pool that hands out visitor data, fetches it over HTTP and drops values on
 * request. The value list is guarded by a shared mutex, while the use counter is atomic and needs
 * no lock.
 */
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <utility>
#include <vector>

#include "common/http_client.h"
#include "tubelink/client.h"
#include "tubelink/error.h"
#include "tubelink/random_source.h"

namespace tubelink {

// Visitor data fetched from the music site, handed out at random and refreshed in
// the background after a number of uses.
class VisitorDataPool : public std::enable_shared_from_this<VisitorDataPool> {
 public:
  // Compared with the count before the current use, so the 51st use after a reset is the one that
  // starts a refresh.
  static constexpr std::uint32_t kRefreshAfter = 50;
  // Limit applied just before a new value is appended, so the list can hold one more than this.
  static constexpr std::size_t kKeep = 19;

  VisitorDataPool(std::shared_ptr<const morvanta::http::HttpClient> http, std::string music_site, RandomSource random,
                  Spawner spawner)
      : http_(std::move(http)),
        music_site_(std::move(music_site)),
        random_(std::move(random)),
        spawner_(std::move(spawner)) {}

  tl::expected<std::string, TubeLinkError> get_visitor_data();
  tl::expected<std::string, TubeLinkError> fetch_visitor_data();
  void discard_visitor_data(std::string_view value);

  std::vector<std::string> values() const;
  std::uint32_t uses() const { return uses_.load(); }

 private:
  std::shared_ptr<const morvanta::http::HttpClient> http_;
  std::string music_site_;
  // Called with the number of pooled values; its result is used directly as an index and must be
  // below that number.
  RandomSource random_;
  Spawner spawner_;
  mutable std::shared_mutex lock_;
  // Ordered from oldest to newest, because trimming takes from the front and new values go to the
  // back.
  std::vector<std::string> values_;
  std::atomic<std::uint32_t> uses_{0};
};

}  // namespace tubelink
