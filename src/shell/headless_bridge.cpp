/*
 * Serves the page, its commands and its event stream on top of HttpServer. The server asks screen
 * about a request's header first, and only what passes reaches handle, on a worker thread. A
 * command parks its reply in Pending under a number, and the handler's callback takes it out
 * again, so either the callback or a stop answers it, not both. Event streams each hold a
 * subscription to the hub and end when it closes.
 */
#include "shell/headless_bridge.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>

#include "shell/assets.h"
#include "shell/invoke_key.h"

namespace morvanta {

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
    // The flag and the map share one lock, so a call is either in the map when stop sweeps it or
    // turned away here; none is left waiting.
    std::lock_guard lock(mutex_);
    if (stopping_) return std::nullopt;
    replies_.emplace(next_, std::move(reply));
    return next_++;
  }

  // The call's reply, once: nothing when stopping answered it already.
  HttpServer::Reply take(std::uint64_t call) {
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
    // Called after the lock is released, so a reply is free to come back to this object.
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

// The server is the last member: its callbacks use the others, which are built before it and
// destroyed after it.
HeadlessBridge::HeadlessBridge(std::string key, InvokeHandler handler, EventHub& events, HttpServerLimits limits)
    : key_(std::move(key)),
      handler_(std::move(handler)),
      events_(events),
      pending_(std::make_shared<Pending>()),
      server_([this](const HttpRequest& r) { return screen(r); },
              [this](HttpRequest r, HttpServer::Reply reply) { handle(std::move(r), std::move(reply)); },
              [&] {
                // Replaces whatever body limit the caller passed.
                limits.max_body_bytes = kMaxCallBody;
                return limits;
              }()) {}

HeadlessBridge::~HeadlessBridge() { stop(); }

tl::expected<int, std::string> HeadlessBridge::start(int port) { return server_.listen(port); }

// The order matters: HttpServer::stop turns away later answers, so waiting calls are answered
// first. It also waits for the stream threads, which closing the hub wakes. A second call finds
// nothing left to do, so the destructor may repeat it.
void HeadlessBridge::stop() {
  pending_->stop();
  events_.close();
  server_.stop();
}

// Everything but a keyed call is answered without its body, so only a keyed call gets to send one.
std::optional<HttpResponse> HeadlessBridge::screen(const HttpRequest& request) const {
  if (!is_loopback_host(request.header("Host"))) return text_answer(403, "Forbidden host");
  // header() gives the first value only, so a repeat would leave the others unjudged.
  if (request.header_count("X-Invoke-Key") > 1) return text_answer(400, "repeated X-Invoke-Key header");
  if (request.method == "POST" && is_call(request) && !invoke_key_matches(key_, request.header("X-Invoke-Key")))
    return text_answer(403, "Forbidden");
  // The key is in the query here because a browser's EventSource cannot set request headers.
  if (request.method == "GET" && request.path == "/events" && !invoke_key_matches(key_, request.query_param("key")))
    return text_answer(403, "Forbidden");
  // "/ipc/" is five characters, so a command name must follow. A POST to "/ipc/" alone, even with
  // the right key, falls through to the 404.
  if (request.method == "POST" && is_call(request) && request.path.size() > 5) return std::nullopt;
  if (request.method != "GET") return text_answer(404, "Not found");
  if (!request.header("Content-Length").empty() && request.header("Content-Length") != "0")
    return text_answer(400, "only a call carries a body");
  return std::nullopt;
}

void HeadlessBridge::handle(HttpRequest request, HttpServer::Reply reply) {
  // Only a POST with a command name gets past screen, so the rest is not empty: "/ipc/open" gives
  // "open".
  if (request.method == "POST") return invoke(request.path.substr(5), request.body, std::move(reply));
  if (request.path == "/events") return reply(event_stream());
  auto asset = load_asset(request.path);
  if (!asset) return reply(text_answer(404, "Not found"));
  HttpResponse r;
  r.content_type = std::move(asset->mime_type);
  r.body = std::move(asset->body);
  reply(std::move(r));
}

void HeadlessBridge::invoke(std::string command, const std::string& body, HttpServer::Reply reply) {
  json::Value args = json::Object{};
  if (!body.empty()) {
    auto parsed = json::parse(body);
    if (!parsed) return reply(text_answer(400, "invalid JSON arguments: " + parsed.error()));
    args = std::move(*parsed);
  }
  // Taken only after the arguments parse, so an earlier error can use the reply directly. When
  // stopping, add leaves the reply in place for the next line.
  auto call = pending_->add(reply);
  if (!call) return reply(shutting_down());
  // Captures the shared Pending and the number but not the bridge, so an answer may come after the
  // bridge is gone.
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
  // Subscribed while the response is being built, so events published before the stream's thread
  // starts wait in the queue.
  r.stream = [sub = events_.subscribe()](StreamSink& sink) {
    // Ends the wait in next as soon as the peer leaves, rather than after up to 15 seconds.
    sink.on_close([sub] { sub->close(); });
    if (!sink.write(": connected\n\n")) return;
    while (!sub->closed()) {
      auto event = sub->next(std::chrono::seconds(15));
      // A line starting with a colon is a comment that event-stream clients ignore; writing one in
      // quiet times shows whether the peer is still there.
      std::string frame = event ? "event: " + event->name + "\ndata: " + event->payload_json + "\n\n" : ": keep-alive\n\n";
      if (!sink.write(frame)) return;
    }
  };
  return r;
}

}  // namespace morvanta
