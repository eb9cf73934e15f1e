/*
 * Serves the page, its command calls and an event stream over HTTP to clients on this machine. The
 * server shows each request to screen_bridge_request first, and handle relies on that check when
 * it picks between a call, the stream and a page file. A call's reply waits in Pending under a
 * number until the handler's answer or a stop takes it out, whichever comes first, so it is used
 * once.
 */
#include "shell/headless_bridge.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

#include "common/ascii_text.h"
#include "common/unicode_text.h"
#include "shell/invoke_key.h"

namespace morvanta {

// Splits a Host header into name and port: "[::1]:8080" gives "[::1]" and "8080". A bare "::1"
// splits at its first colon, leaves ":1" as the port and fails. A foreign name that resolves to
// this machine still arrives under its own name and is refused.
bool is_loopback_host(std::string_view host) {
  std::string_view name = host;
  std::string_view port;
  if (name.starts_with('[')) {
    auto close = name.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view rest = name.substr(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return false;
    port = rest.empty() ? rest : rest.substr(1);
    name = name.substr(0, close + 1);
  } else if (auto colon = name.find(':'); colon != std::string_view::npos) {
    port = name.substr(colon + 1);
    name = name.substr(0, colon);
  }
  bool port_ok = port.size() <= 5 && std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  // "localhost:" has an empty port after its colon and is refused, while plain "localhost" passes.
  if (!port_ok || (port.empty() && host.ends_with(':'))) return false;
  return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

namespace {

HttpResponse text_answer(int status, std::string text) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(text);
  return r;
}

HttpResponse shutting_down() { return text_answer(503, "morvanta-headless is shutting down"); }

}  // namespace

// Calls waiting for their answers; stopping answers them all, since a stopped loop never will.
class HeadlessBridge::Pending {
 public:
  // The call's number, having taken its reply; nothing once stopping (the reply is left).
  std::optional<std::uint64_t> add(HttpServer::Reply& reply) {
    std::lock_guard lock(mutex_);
    // Checked under the same lock as the insert, so no call can slip in after stop has emptied the
    // map.
    if (stopping_) return std::nullopt;
    replies_.emplace(next_, std::move(reply));
    return next_++;
  }

  // The call's reply, once: nothing when stopping answered it already.
  HttpServer::Reply take(std::uint64_t call) {
    // Finding and erasing under one lock settles the race between an answer and a stop: only one
    // of them gets the reply.
    std::lock_guard lock(mutex_);
    auto found = replies_.find(call);
    if (found == replies_.end()) return nullptr;
    HttpServer::Reply reply = std::move(found->second);
    replies_.erase(found);
    return reply;
  }

  void stop() {
    std::map<std::uint64_t, HttpServer::Reply> waiting;
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      waiting.swap(replies_);
    }
    // Called outside the lock, so a reply that leads back into this class cannot deadlock. A
    // second stop finds the map empty.
    for (auto& [_, reply] : waiting) reply(shutting_down());
  }

 private:
  std::mutex mutex_;
  bool stopping_ = false;
  std::uint64_t next_ = 0;
  std::map<std::uint64_t, HttpServer::Reply> replies_;
};

namespace {

bool is_call(const HttpRequest& request) { return request.path.starts_with("/ipc/"); }

}  // namespace

HeadlessBridge::HeadlessBridge(std::string key, InvokeHandler handler, EventHub& events, HttpServerLimits limits)
    : key_(std::move(key)),
      handler_(std::move(handler)),
      events_(events),
      pending_(std::make_shared<Pending>()),
      server_([this](const HttpRequest& r) { return screen_bridge_request(r, key_); },
              [this](HttpRequest r, HttpServer::Reply reply) { handle(std::move(r), std::move(reply)); },
              [&] {
                // Overrides whatever body limit the caller passed.
                limits.max_body_bytes = kMaxCallBody;
                return limits;
              }()) {}

HeadlessBridge::~HeadlessBridge() { stop(); }

tl::expected<int, std::string> HeadlessBridge::start(int port) { return server_.listen(port); }

void HeadlessBridge::stop() {
  // Waiting calls are answered while the server still runs. Closing the hub then wakes the event
  // streams, which could otherwise sit in a wait for up to 15 seconds, before the server stops.
  pending_->stop();
  events_.close();
  server_.stop();
}

// Everything but a keyed call is answered without its body, so only a keyed call gets to send one.
Screening screen_bridge_request(const HttpRequest& request, std::string_view key) {
  auto refuse = [](int status, std::string text) { return Screening{text_answer(status, std::move(text))}; };
  if (!is_loopback_host(request.header("Host"))) return refuse(403, "Forbidden host");
  // With two keys it would be unclear which one counts.
  if (request.header_count("X-Invoke-Key") > 1) return refuse(400, "repeated X-Invoke-Key header");
  if (request.method == "POST" && is_call(request)) {
    if (!invoke_key_matches(key, request.header("X-Invoke-Key"))) return refuse(403, "Forbidden");
    // "/ipc/" is 5 characters, so a longer path names a command. A bare "/ipc/" falls through to
    // the 404 for methods other than GET.
    if (request.path.size() > 5) return Screening{.refusal = std::nullopt, .trusted = true};
  }
  const bool events = request.method == "GET" && request.path == "/events";
  // The key comes in the query because a browser's EventSource cannot set headers.
  if (events && !invoke_key_matches(key, request.query_param("key"))) return refuse(403, "Forbidden");
  if (request.method != "GET") return refuse(404, "Not found");
  if (!request.header("Content-Length").empty() && request.header("Content-Length") != "0")
    return refuse(400, "only a call carries a body");
  return Screening{.refusal = std::nullopt, .trusted = events};
}

// The first "br" entry decides. In "gzip, br;q=0.5", gzip is skipped and the weight "0.5" holds a
// digit other than 0, so Brotli is accepted. A "*" is not taken as consent.
bool accepts_brotli(const HttpRequest& request) {
  for (const auto& [name, value] : request.headers) {
    if (!equals_ascii_nocase(name, "Accept-Encoding")) continue;
    std::string_view rest = value;
    while (!rest.empty()) {
      auto comma = rest.find(',');
      std::string_view coding = rest.substr(0, comma);
      rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
      auto semicolon = coding.find(';');
      if (!equals_ascii_nocase(trim_white_space(coding.substr(0, semicolon)), "br")) continue;
      if (semicolon == std::string_view::npos) return true;
      // "br;q=0" (or 0.0, 0.00, 0.000) refuses it; any other weight takes it.
      std::string_view weight = trim_white_space(coding.substr(semicolon + 1));
      if (!weight.starts_with("q=") && !weight.starts_with("Q=")) return true;
      weight.remove_prefix(2);
      return !(weight.starts_with('0') && weight.find_first_not_of("0.") == std::string_view::npos);
    }
  }
  return false;
}

HttpResponse page_file(const HttpRequest& request, UnpackedAssets& unpacked) {
  const EmbeddedAsset* asset = find_asset(request.path);
  if (!asset) return text_answer(404, "Not found");
  HttpResponse r;
  r.content_type = asset->mime_type;
  // Set for both forms of the file, so a cache does not hand the Brotli form to a client that
  // cannot read it.
  r.headers.emplace_back("Vary", "Accept-Encoding");
  if (accepts_brotli(request)) {
    r.headers.emplace_back("Content-Encoding", "br");
    // Points at the embedded bytes without copying them.
    r.shared_body = std::string_view(reinterpret_cast<const char*>(asset->compressed), asset->compressed_size);
    return r;
  }
  r.shared_body = unpacked.get(*asset);
  if (!r.shared_body) return text_answer(500, "the page's file " + std::string(asset->path) + " is damaged");
  return r;
}

void HeadlessBridge::handle(HttpRequest request, HttpServer::Reply reply) {
  // Screening lets a POST through only with a path longer than 5 characters, so substr leaves a
  // non-empty command: "/ipc/open" gives "open".
  if (request.method == "POST") return invoke(request.path.substr(5), request.body, std::move(reply));
  if (request.path == "/events") return reply(event_stream());
  reply(page_file(request, assets_));
}

void HeadlessBridge::invoke(std::string command, const std::string& body, HttpServer::Reply reply) {
  // A call without a body gets an empty object as its arguments.
  json::Value args = json::Object{};
  if (!body.empty()) {
    auto parsed = json::parse(body);
    if (!parsed) return reply(text_answer(400, "invalid JSON arguments: " + parsed.error()));
    args = std::move(*parsed);
  }
  // Moves the reply away only on success, so the next line can still use it.
  auto call = pending_->add(reply);
  if (!call) return reply(shutting_down());
  // Captures the shared Pending and not the bridge, so an answer that arrives after the bridge is
  // gone still finds a valid object, and no reply in it.
  handler_(std::move(command), std::move(args), [pending = pending_, call = *call](InvokeResult result) {
    HttpServer::Reply reply = pending->take(call);
    if (!reply) return;
    if (!result) return reply(text_answer(400, result.error()));
    HttpResponse r;
    r.content_type = "application/json";
    r.body = std::move(*result);
    reply(std::move(r));
  });
}

HttpResponse HeadlessBridge::event_stream() {
  HttpResponse r;
  r.content_type = "text/event-stream";
  r.headers.emplace_back("Cache-Control", "no-cache");
  // Subscribes before the stream starts, so events published in between wait in the queue.
  r.stream = [sub = events_.subscribe()](StreamSink& sink) {
    // When the client leaves, this ends the wait in next at once.
    sink.on_close([sub] { sub->close(); });
    if (!sink.write(": connected\n\n")) return;
    while (!sub->closed()) {
      auto event = sub->next(std::chrono::seconds(15));
      // A quiet 15 seconds sends a comment line, which the browser ignores but whose failed write
      // reveals a lost client. The payload must contain no line break, since that would end the
      // data field.
      std::string frame = event ? "event: " + event->name + "\ndata: " + event->payload_json + "\n\n" : ": keep-alive\n\n";
      if (!sink.write(frame)) return;
    }
  };
  return r;
}

}  // namespace morvanta
