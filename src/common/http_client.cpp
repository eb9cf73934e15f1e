/*
 * Runs one HTTP exchange over libcurl per call and turns its outcome into a Response or an
 * HttpError. A client holds only its options; each send builds its own libcurl handle, header list
 * and Exchange, so calls share no transfer state and no connection is kept for the next one.
 * During curl_easy_perform the static callbacks fill the Exchange through its pointer, and end the
 * transfer by their return value after setting a flag. Afterwards send reads those flags before
 * libcurl's own code, since the flags say why a callback gave up.
 */
#include "common/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cctype>
#include <memory>
#include <mutex>

#include "common/ascii_text.h"
#include "common/text_decoding.h"

namespace morvanta::http {

namespace {

struct CurlDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// State of one send call, living on its stack. The callbacks receive it as their user pointer, so
// it must stay in place until curl_easy_perform returns.
struct Exchange {
  Response response;
  const ClientOptions* options = nullptr;
  const Request* request = nullptr;
  CURL* curl = nullptr;
  bool tooLarge = false;
  bool stopped = false;
  bool stalled = false;
  curl_off_t moved = 0;  // bytes received and sent so far
  // Starts when the Exchange is made, so time spent resolving and connecting also counts toward
  // the stall limit.
  std::chrono::steady_clock::time_point last_moved = std::chrono::steady_clock::now();
};

// Receives the body after content decoding, so the limit counts unpacked bytes. It is tested
// before appending: with a limit of 10 and 8 bytes held, a part of 4 makes 12 and is refused
// whole. Returning a count other than n makes libcurl fail the transfer.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  std::size_t n = size * count;
  const Request& request = *exchange->request;
  if (request.max_body_bytes && exchange->response.body.size() + n > *request.max_body_bytes) {
    exchange->tooLarge = true;
    return 0;  // ends the transfer
  }
  exchange->response.body.append(data, n);
  if (request.on_body_part) {
    // Stays -1 when the answer announced no length. The announced length counts bytes as sent, so
    // the parts of a compressed body may add up to more.
    curl_off_t length = -1;
    curl_easy_getinfo(exchange->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    request.on_body_part(std::string_view(data, n),
                         length >= 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(length)) : std::nullopt);
  }
  return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
  read_header_line(static_cast<Exchange*>(user)->response, std::string_view(data, size * count));
  // A smaller count would make libcurl end the transfer.
  return size * count;
}

// Called about once a second, and more often while bytes move.
int on_progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t sent) {
  auto* exchange = static_cast<Exchange*>(user);
  if (exchange->request->stop_requested && exchange->request->stop_requested()) {
    exchange->stopped = true;
    return 1;  // ends the transfer
  }
  const auto now = std::chrono::steady_clock::now();
  // Both directions are summed, so a long upload counts as movement even while nothing is
  // received. Any change restarts the stall clock.
  if (received + sent != exchange->moved) {
    exchange->moved = received + sent;
    exchange->last_moved = now;
  } else if (exchange->options->stall_limit.count() > 0 && now - exchange->last_moved >= exchange->options->stall_limit) {
    exchange->stalled = true;
    return 1;
  }
  return 0;
}

// Verbose mode reports many kinds of data here; only outgoing header blocks are passed on. The
// return value must be 0.
int on_debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  if (type == CURLINFO_HEADER_OUT && exchange->options->on_request_headers)
    exchange->options->on_request_headers(std::string_view(data, size));
  return 0;
}

// Prefers libcurl's detailed text and falls back to the generic one for the code when the detail
// is null or empty.
HttpError error_from_curl(CURLcode code, const char* detail) {
  HttpError error;
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      error.kind = HttpError::Kind::Timeout;
      break;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      error.kind = HttpError::Kind::Connect;
      break;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      error.kind = HttpError::Kind::Builder;
      break;
    case CURLE_BAD_CONTENT_ENCODING:
      error.kind = HttpError::Kind::Decode;
      break;
    default:
      error.kind = HttpError::Kind::Transfer;
  }
  error.message = detail && *detail ? detail : curl_easy_strerror(code);
  return error;
}

}  // namespace

tl::expected<std::shared_ptr<HttpClient>, HttpError> HttpClient::create(ClientOptions options) {
  // A static local, so global initialisation runs once even with concurrent callers, and a failure
  // is returned to each later call too.
  static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (init != CURLE_OK) return tl::unexpected(error_from_curl(init, "libcurl could not be initialised"));
  // Checked once here because send adds this value to the header list without looking at it again.
  // A line break in it would start another header line.
  if (!is_visible_ascii(options.user_agent))
    return tl::unexpected(HttpError{HttpError::Kind::Builder, "invalid user agent", 0});
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<HttpClient>(new HttpClient(std::move(options)));
}

tl::expected<Response, HttpError> HttpClient::send(const Request& request) const {
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return tl::unexpected(HttpError{HttpError::Kind::Builder, "could not create a transfer", 0});

  bool has_user_agent = false;
  std::unique_ptr<curl_slist, SlistDeleter> list;
  auto append = [&](const std::string& line) {
    curl_slist* next = curl_slist_append(list.get(), line.c_str());
    // A failed append returns null and leaves the old list owned. On success next is the head of
    // the whole list, usually the same pointer, so it is released first: reset would otherwise
    // free the list it is about to hold.
    if (next) {
      (void)list.release();
      list.reset(next);
    }
    return next != nullptr;
  };
  for (const Header& h : request.headers) {
    if (h.name.empty() || !is_visible_ascii(h.name) || h.name.find(':') != std::string::npos ||
        !is_visible_ascii(h.value))
      return tl::unexpected(HttpError{HttpError::Kind::Builder, "invalid header value for " + h.name, 0});
    if (equals_ascii_nocase(h.name, "User-Agent")) has_user_agent = true;
    // "Name;" is libcurl's way to send a header with an empty value.
    if (!append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value))
      return tl::unexpected(HttpError{HttpError::Kind::Builder, "out of memory", 0});
  }
  if (!has_user_agent && !options_.user_agent.empty()) append("User-Agent: " + options_.user_agent);

  Exchange exchange;
  exchange.options = &options_;
  exchange.request = &request;
  exchange.curl = curl.get();
  char error_text[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Only redirect targets are narrowed; the first address may still be plain http.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, request.https_redirects_only ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  // Keeps libcurl from using signals for its time-outs, which do not suit a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");  // every encoding libcurl can undo
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &exchange);
  if (options_.timeout.count() > 0)
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
  // libcurl leaves progress calls off by default; they are needed only for a stop check or a stall
  // limit.
  if (request.stop_requested || options_.stall_limit.count() > 0) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &exchange);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  if (options_.on_request_headers) {
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, on_debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &exchange);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  }
  if (request.method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl reads the body during the transfer: point at the request's own bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body ? request.body->data() : "");
    // The explicit size lets a body contain zero bytes, and gives a POST without a body a length
    // of 0.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body ? request.body->size() : 0));
  } else if (request.method != "GET") {
    // Replaces only the method word; the body options below make libcurl send the bytes.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.body) {
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    }
  }

  CURLcode code = curl_easy_perform(c);
  if (exchange.stopped)
    return tl::unexpected(HttpError{HttpError::Kind::Transfer, "stopped before the answer was complete", 0});
  if (exchange.tooLarge)
    return tl::unexpected(HttpError{HttpError::Kind::TooLarge,
                                    "more than " + std::to_string(*request.max_body_bytes) + " bytes", 0});
  // Remains 0 when no status line arrived, which the error paths below rely on.
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (exchange.stalled) {
    // Whole seconds read as seconds: 30000 gives "30 seconds", 1500 gives "1500 ms".
    const auto ms = options_.stall_limit.count();
    HttpError error{HttpError::Kind::Timeout,
                    "nothing received for " + (ms % 1000 == 0 ? std::to_string(ms / 1000) + " seconds"
                                                              : std::to_string(ms) + " ms"),
                    0};
    error.after_status_line = status > 0;
    return tl::unexpected(std::move(error));
  }
  // A 302 from https to http ends with this code while the status is still 302. Without this case
  // it would be reported as a Builder error, as if the request's own address were bad.
  if (code == CURLE_UNSUPPORTED_PROTOCOL && request.https_redirects_only && status >= 300 && status <= 399)
    return tl::unexpected(HttpError{HttpError::Kind::Transfer, "refused a redirect to a plain-http address", 0});
  if (code != CURLE_OK) {
    HttpError error = error_from_curl(code, error_text);
    // A status line came, then the body broke off or stalled: the answer's body could not be read.
    error.after_status_line = status > 0;
    // For example, a 200 whose connection drops halfway changes from Transfer to Decode, while a
    // time-out keeps its kind.
    if (status > 0 && error.kind == HttpError::Kind::Transfer) error.kind = HttpError::Kind::Decode;
    return tl::unexpected(std::move(error));
  }
  exchange.response.status = static_cast<std::uint16_t>(status);
  // The text belongs to the handle, so it is copied into the response before the handle is freed.
  char* redirect = nullptr;
  if (!request.follow_redirects && curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &redirect) == CURLE_OK && redirect)
    exchange.response.redirect = redirect;
  // A member of a local is not moved implicitly; without std::move the whole body would be copied.
  return std::move(exchange.response);
}

// Without a Content-Type, or without a charset in it, decode_text is given no charset.
std::string decode_body_text(const Response& response) {
  std::optional<std::string> charset;
  if (auto type = response.header("Content-Type")) charset = content_type_charset(*type);
  return decode_text(response.body, charset);
}

}  // namespace morvanta::http
