// Beast's texts as std::string_view, so they meet ours without a copy.
#define BOOST_BEAST_USE_STD_STRING_VIEW

#include "shell/request_reader.h"

#include <algorithm>
#include <limits>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http.hpp>

#include "common/ascii_text.h"

namespace morvanta {
namespace {

namespace http = boost::beast::http;

// An empty text is no number, so a Content-Length header without a value fails too.
bool is_digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Defined here so that Beast's headers stay out of request_reader.h.
struct RequestReader::Parser {
  http::request_parser<http::string_body> beast;
};

RequestReader::RequestReader(std::size_t max_header_bytes)
    : parser_(std::make_unique<Parser>()), max_header_bytes_(max_header_bytes) {
  // Beast takes a 32-bit limit; unclamped, a maximum of 4294967297 would wrap to 1.
  parser_->beast.header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(max_header_bytes, UINT32_MAX)));
  // Beast's default for requests is 1 MiB, which would fail bodies that body_refusal() allows.
  parser_->beast.body_limit(std::numeric_limits<std::uint64_t>::max());  // the length is judged on the header
}

// Must stand where Parser is complete, since unique_ptr deletes it here.
RequestReader::~RequestReader() = default;

// The parser may have seen part of a head without taking any of it, which leaves head_bytes_ at 0;
// its own flag covers that case.
bool RequestReader::got_some() const { return head_bytes_ > 0 || parser_->beast.got_some(); }

// Bytes beyond the returned count stay with the caller, who passes them again with what arrives
// next.
std::size_t RequestReader::feed(std::string_view bytes) {
  std::size_t used = 0;
  while ((state_ == State::Head || state_ == State::Body) && used < bytes.size()) {
    boost::system::error_code ec;
    const std::size_t taken = parser_->beast.put(boost::asio::buffer(bytes.data() + used, bytes.size() - used), ec);
    used += taken;
    if (state_ == State::Head) head_bytes_ += taken;
    // Not a failure: the parser waits for the rest of an unfinished piece.
    if (ec == http::error::need_more) break;
    if (ec) {
      refuse_for(ec);
      return used;
    }
    if (state_ == State::Head && parser_->beast.is_header_done()) {
      read_head();
      return used;
    }
    if (parser_->beast.is_done()) {
      state_ = State::Done;
      return used;
    }
    // Without progress or an error the loop would never end.
    if (taken == 0) break;
  }
  // The untaken tail counts too: with a limit of 8192, 5000 bytes taken and 4000 waiting are
  // refused before the head ends.
  if (state_ == State::Head && head_bytes_ + (bytes.size() - used) > max_header_bytes_)
    refuse(431, "request header too large");
  return used;
}

void RequestReader::read_head() {
  // A head completed within one feed() returns before the check at that function's end, so its
  // size is judged again here.
  if (head_bytes_ > max_header_bytes_) return refuse(431, "request header too large");
  const auto& head = parser_->beast.get();
  std::string_view target = head.target();
  if ((head.version() != 10 && head.version() != 11) || !target.starts_with('/'))
    return refuse(400, "malformed request");
  // The split comes before decoding, so an encoded question mark stays in the path. The query is
  // kept undecoded.
  auto question = target.find('?');
  request_.method = std::string(head.method_string());
  request_.path = percent_decode(target.substr(0, question), false);
  if (question != std::string_view::npos) request_.query = std::string(target.substr(question + 1));
  for (const auto& field : head) request_.headers.emplace_back(field.name_string(), field.value());
  keep_alive_ = head.version() == 11 && !equals_ascii_nocase(request_.header("Connection"), "close");
  // A second value could be read another way by another reader: a second request inside this one.
  for (const char* single : {"Content-Length", "Transfer-Encoding", "Host"})
    if (request_.header_count(single) > 1) return refuse(400, std::string("repeated ") + single + " header");
  // A request without a body is done already and never passes through Body.
  state_ = parser_->beast.is_done() ? State::Done : State::Body;
}

std::uint64_t RequestReader::body_length() const { return parser_->beast.content_length().value_or(0); }

std::optional<RequestRefusal> RequestReader::body_refusal(std::size_t max_body_bytes) const {
  // Must come first: a chunked body has no Content-Length, so body_length() would answer 0 and
  // pass the size limit.
  if (request_.header_count("Transfer-Encoding") > 0)
    return RequestRefusal{411, "a request body needs a Content-Length"};
  if (request_.header_count("Content-Length") > 0 && !is_digits(request_.header("Content-Length")))
    return RequestRefusal{400, "invalid Content-Length"};
  if (body_length() > max_body_bytes)
    return RequestRefusal{413, "request body larger than " + std::to_string(max_body_bytes) + " bytes"};
  return std::nullopt;
}

// Moves the request out, so it can be called once; feed() takes nothing more after Done.
HttpRequest RequestReader::take() {
  request_.body = std::move(parser_->beast.get().body());
  return std::move(request_);
}

void RequestReader::refuse_for(boost::system::error_code ec) {
  if (ec == http::error::header_limit) return refuse(431, "request header too large");
  if (ec == http::error::bad_content_length) return refuse(400, "invalid Content-Length");
  refuse(400, "malformed request");
}

// Final: feed() reads on only in Head or Body.
void RequestReader::refuse(int status, std::string text) {
  state_ = State::Refused;
  refusal_ = {status, std::move(text)};
}

}  // namespace morvanta
