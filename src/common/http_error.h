#pragma once
// Why an exchange brought no answer.

#include <cstdint>
#include <string>

namespace morvanta::http {

struct HttpError {
  enum class Kind : std::uint8_t {
    Builder,   // the request could not be built (bad URL, bad header value)
    Timeout,   // the overall time limit or a connect time-out ran out
    Connect,   // no connection could be made
    Transfer,  // the exchange broke off
    Status,    // an error status that a caller chose to treat as a failure
    Decode,    // the body could not be read to its end or decoded
    TooLarge,  // the body passed the request's limit
  };
  Kind kind = Kind::Transfer;
  std::string message;
  std::uint16_t status = 0;  // Status only
  bool after_status_line = false;  // the answer had begun: its body is what failed

  bool is_timeout() const { return kind == Kind::Timeout; }
  std::string display() const;
};

}  // namespace morvanta::http
