#pragma once
// A savepoint: the statements run inside it commit together when it is released, and
// are rolled back when it is dropped unreleased.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace morvanta {

class Savepoint {
 public:
  // Runs one statement on the savepoint's connection (under the lock the caller chooses).
  using Execute = std::function<tl::expected<std::int64_t, std::string>(std::string_view sql)>;

  Savepoint(std::string name, Execute execute);
  Savepoint(const Savepoint&) = delete;
  Savepoint& operator=(const Savepoint&) = delete;
  ~Savepoint();

  // The error of opening it, if that failed.
  tl::expected<void, std::string> opened() const;
  // Commits what ran inside; a failure rolls it back.
  tl::expected<void, std::string> release();

 private:
  std::string name_;
  Execute execute_;
  tl::expected<std::int64_t, std::string> open_;
  bool done_ = false;
};

}  // namespace morvanta
