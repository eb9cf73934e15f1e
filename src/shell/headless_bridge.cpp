#include "shell/headless_bridge.h"

#include <algorithm>
#include <atomic>
#include <future>

#include <httplib.h>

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

HeadlessBridge::HeadlessBridge(std::string key, InvokeHandler handler, EventHub& events)
    : key_(std::move(key)), handler_(std::move(handler)), events_(events), server_(std::make_unique<httplib::Server>()) {}

HeadlessBridge::~HeadlessBridge() { stop(); }

namespace {

void answer_text(httplib::Response& res, int status, const std::string& text) {
  res.status = status;
  res.set_content(text, "text/plain; charset=utf-8");
}

}  // namespace

int HeadlessBridge::start() {
  auto& srv = *server_;
  // Commands wait for their answers on the server's threads; tasks may run long.
  srv.new_task_queue = [] { return new httplib::ThreadPool(64); };

  srv.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (!is_loopback_host(req.get_header_value("Host"))) {
      answer_text(res, 403, "Forbidden host");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  srv.Post(R"(/ipc/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
    if (!invoke_key_matches(key_, req.get_header_value("X-Invoke-Key"))) return answer_text(res, 403, "Forbidden");
    std::string command = httplib::detail::decode_url(req.matches[1], false);
    json::Value args = json::Object{};
    if (!req.body.empty()) {
      auto parsed = json::parse(req.body);
      if (!parsed) return answer_text(res, 400, "invalid JSON arguments: " + parsed.error());
      args = std::move(*parsed);
    }
    auto promise = std::make_shared<std::promise<InvokeResult>>();
    auto answer = promise->get_future();
    handler_(std::move(command), std::move(args), [promise](InvokeResult r) { promise->set_value(std::move(r)); });
    InvokeResult result = answer.get();
    if (result) {
      res.status = 200;
      res.set_content(*result, "application/json");
    } else {
      answer_text(res, 400, result.error());
    }
  });

  srv.Get("/events", [this](const httplib::Request& req, httplib::Response& res) {
    if (!invoke_key_matches(key_, req.get_param_value("key"))) return answer_text(res, 403, "Forbidden");
    auto sub = events_.subscribe();
    res.set_header("Cache-Control", "no-cache");
    res.set_chunked_content_provider("text/event-stream", [sub](std::size_t, httplib::DataSink& sink) {
      static const std::string hello = ": connected\n\n";
      if (!sink.write(hello.data(), hello.size())) return false;
      while (!sub->closed()) {
        auto event = sub->next(std::chrono::seconds(15));
        std::string frame = event ? "event: " + event->name + "\ndata: " + event->payload_json + "\n\n" : ": keep-alive\n\n";
        if (!sink.is_writable() || !sink.write(frame.data(), frame.size())) return false;
      }
      sink.done();
      return true;
    });
  });

  srv.Get(R"(/.*)", [](const httplib::Request& req, httplib::Response& res) {
    auto asset = load_asset(req.path);
    if (!asset) return answer_text(res, 404, "Not found");
    res.set_content(asset->body, asset->mime_type.c_str());
  });

  int port = srv.bind_to_any_port("127.0.0.1");
  if (port <= 0) return -1;
  auto finished = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, finished] {
    server_->listen_after_bind();
    *finished = true;
  });
  // stop() only reaches a server that already runs: wait for it before answering.
  while (!server_->is_running() && !*finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return *finished ? -1 : port;
}

void HeadlessBridge::stop() {
  events_.close();
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

}  // namespace morvanta
