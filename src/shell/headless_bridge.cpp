#include "shell/headless_bridge.h"

#include <algorithm>
#include <condition_variable>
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

// Calls waiting for their answers; stopping answers them all, since a stopped loop never will.
struct HeadlessBridge::Waits {
  std::mutex mutex;
  std::condition_variable answered;
  bool stopping = false;
};

namespace {

HttpResponse text_answer(int status, std::string text) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(text);
  return r;
}

bool is_call(const HttpRequest& request) { return request.path.starts_with("/ipc/"); }

}  // namespace

HeadlessBridge::HeadlessBridge(std::string key, InvokeHandler handler, EventHub& events, HttpServerLimits limits)
    : key_(std::move(key)),
      handler_(std::move(handler)),
      events_(events),
      waits_(std::make_shared<Waits>()),
      server_([this](const HttpRequest& r) { return screen(r); }, [this](HttpRequest& r) { return handle(r); },
              [&] {
                limits.max_body_bytes = kMaxCallBody;
                return limits;
              }()) {}

HeadlessBridge::~HeadlessBridge() { stop(); }

tl::expected<int, std::string> HeadlessBridge::start(int port) { return server_.start(port); }

void HeadlessBridge::stop() {
  {
    std::lock_guard lock(waits_->mutex);
    waits_->stopping = true;
  }
  waits_->answered.notify_all();
  events_.close();
  server_.stop();
}

std::optional<HttpResponse> HeadlessBridge::screen(const HttpRequest& request) const {
  if (!is_loopback_host(request.header("Host"))) return text_answer(403, "Forbidden host");
  if (request.method == "POST" && is_call(request) && !invoke_key_matches(key_, request.header("X-Invoke-Key")))
    return text_answer(403, "Forbidden");
  if (request.method == "GET" && request.path == "/events" && !invoke_key_matches(key_, request.query_param("key")))
    return text_answer(403, "Forbidden");
  if (request.method != "POST" && !request.header("Content-Length").empty() && request.header("Content-Length") != "0")
    return text_answer(400, "only a call carries a body");
  return std::nullopt;
}

HttpResponse HeadlessBridge::handle(HttpRequest& request) {
  if (request.method == "POST" && is_call(request) && request.path.size() > 5)
    return invoke(request.path.substr(5), request.body);
  if (request.method != "GET") return text_answer(404, "Not found");
  if (request.path == "/events") return event_stream();
  auto asset = load_asset(request.path);
  if (!asset) return text_answer(404, "Not found");
  HttpResponse r;
  r.content_type = std::move(asset->mime_type);
  r.body = std::move(asset->body);
  return r;
}

HttpResponse HeadlessBridge::invoke(std::string command, const std::string& body) {
  json::Value args = json::Object{};
  if (!body.empty()) {
    auto parsed = json::parse(body);
    if (!parsed) return text_answer(400, "invalid JSON arguments: " + parsed.error());
    args = std::move(*parsed);
  }
  auto answer = std::make_shared<std::optional<InvokeResult>>();
  handler_(std::move(command), std::move(args), [waits = waits_, answer](InvokeResult r) {
    {
      std::lock_guard lock(waits->mutex);
      *answer = std::move(r);
    }
    waits->answered.notify_all();
  });
  std::unique_lock lock(waits_->mutex);
  waits_->answered.wait(lock, [&] { return answer->has_value() || waits_->stopping; });
  if (!answer->has_value()) return text_answer(503, "morvanta-headless is shutting down");
  InvokeResult result = std::move(**answer);
  lock.unlock();
  if (!result) return text_answer(400, result.error());
  HttpResponse r;
  r.content_type = "application/json";
  r.body = std::move(*result);
  return r;
}

HttpResponse HeadlessBridge::event_stream() {
  HttpResponse r;
  r.content_type = "text/event-stream";
  r.headers.emplace_back("Cache-Control", "no-cache");
  r.stream = [sub = events_.subscribe()](StreamSink& sink) {
    if (!sink.write(": connected\n\n")) return;
    while (!sub->closed()) {
      auto event = sub->next(std::chrono::seconds(15));
      std::string frame = event ? "event: " + event->name + "\ndata: " + event->payload_json + "\n\n" : ": keep-alive\n\n";
      if (!sink.write(frame)) return;
    }
  };
  return r;
}

}  // namespace morvanta
