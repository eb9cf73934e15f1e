#pragma once
// The headless front door: the page and the command bridge over HTTP on 127.0.0.1.
//   POST /ipc/<command>  X-Invoke-Key: KEY, body: the JSON argument object
//        200 JSON result | 400 error text | 403 missing or wrong key
//        413 a body over kMaxCallBody (the largest argument is a whole CSV export)
//   GET  /events?key=KEY server-sent events: "event: <name>" and "data: <json>"
//   GET  /...            the embedded page: its stored Brotli bytes to a client that takes them,
//                        otherwise the files unpacked once and shared by every answer
// Requests whose Host is not a loopback name are refused. Whether a request may send a body
// at all (only a keyed call may), the Host and the key are decided on the headers, before any
// body byte is read; keyed calls and event streams are the server's trusted requests.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "shell/assets.h"
#include "shell/event_hub.h"
#include "shell/http_request.h"
#include "shell/http_response.h"
#include "shell/http_server.h"
#include "shell/invoke_call.h"

namespace morvanta {

inline constexpr std::size_t kMaxCallBody = 16 * 1024 * 1024;

class HeadlessBridge {
 public:
  HeadlessBridge(std::string key, InvokeHandler handler, EventHub& events, HttpServerLimits limits = {});
  ~HeadlessBridge();

  // Listens on 127.0.0.1:`port` (0: a free one) and serves on threads of its own; answers the
  // port, or why it cannot (see HttpServer::listen).
  tl::expected<int, std::string> start(int port);
  // Ends the event streams, answers calls still waiting with an error and closes every connection.
  void stop();

 private:
  class Pending;

  void handle(HttpRequest request, HttpServer::Reply reply);
  void invoke(std::string command, const std::string& body, HttpServer::Reply reply);
  HttpResponse event_stream();

  std::string key_;
  InvokeHandler handler_;
  EventHub& events_;
  std::shared_ptr<Pending> pending_;
  UnpackedAssets assets_;
  HttpServer server_;
};

// True for Host header values naming the loopback address (with or without a port).
bool is_loopback_host(std::string_view host);

// The bridge's screen of a request's header for the invoke key `key`.
Screening screen_bridge_request(const HttpRequest& request, std::string_view key);

// True when the request's Accept-Encoding takes Brotli.
bool accepts_brotli(const HttpRequest& request);

// The answer to a GET of the page: one of its files, or 404.
HttpResponse page_file(const HttpRequest& request, UnpackedAssets& unpacked);

}  // namespace morvanta
