#pragma once
// Reads one request from a connection's bytes as they arrive, with Beast's parser: first its
// head, then its body. The head's size is counted here, over every byte the parser has taken
// and every byte still waiting for it, since Beast limits only the bytes it has not yet parsed
// (a head of many small fields would pass its limit).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <boost/system/error_code.hpp>

#include "shell/http_request.h"

namespace morvanta {

struct RequestRefusal {
  int status;
  std::string text;
};

class RequestReader {
 public:
  enum class State {
    Head,     // the head is still arriving
    Body,     // the head is read; its body is still arriving
    Done,     // the whole request is read
    Refused,  // the request is answered with `refusal()` and the connection closes
  };

  explicit RequestReader(std::size_t max_header_bytes);
  ~RequestReader();
  RequestReader(const RequestReader&) = delete;
  RequestReader& operator=(const RequestReader&) = delete;

  // Takes what has arrived and answers how many bytes it used; it stops once the head is
  // read (for the server to screen it) and once the request is done (the rest is the next one's).
  std::size_t feed(std::string_view bytes);

  State state() const { return state_; }
  // True once any byte of the request arrived.
  bool got_some() const;
  const RequestRefusal& refusal() const { return refusal_; }

  // Past the head: the request without its body, and whether the connection stays open after it.
  const HttpRequest& request() const { return request_; }
  bool keep_alive() const { return keep_alive_; }
  // The body's length as its header gave it (0 without one).
  std::uint64_t body_length() const;
  // Past the head: why the body is not to be read (chunked, a bad length, over `max_body_bytes`).
  std::optional<RequestRefusal> body_refusal(std::size_t max_body_bytes) const;
  // Once done: the request with its body.
  HttpRequest take();

 private:
  void refuse(int status, std::string text);
  void refuse_for(boost::system::error_code parse_error);
  void read_head();

  struct Parser;
  std::unique_ptr<Parser> parser_;
  std::size_t max_header_bytes_;
  std::size_t head_bytes_ = 0;
  State state_ = State::Head;
  RequestRefusal refusal_;
  HttpRequest request_;
  bool keep_alive_ = false;
};

}  // namespace morvanta
