// Feeds arbitrary bytes to the bridge as a connection would bring them: the server's request
// reader (in pieces whose size the first byte picks), the bridge's Host and key screen, the
// body's framing checks, the path and query decoding, the event stream's key and the page's
// file lookup, request after request. No crash, no hang; a head past its limit is refused, and
// only a request that showed the key is trusted.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "shell/assets.h"
#include "shell/headless_bridge.h"
#include "shell/request_reader.h"

namespace {

using namespace morvanta;

constexpr std::string_view kKey = "0123456789abcdef0123456789abcdef";
constexpr std::size_t kMaxHeader = 4096;

void check(bool holds) {
  if (!holds) __builtin_trap();
}

// The request read: screened, and answered as the bridge would, short of running a command.
void serve(RequestReader& reader, UnpackedAssets& unpacked) {
  HttpRequest request = reader.take();
  if (request.method == "GET" && request.path == "/events") {
    check(request.query_param("key") == kKey);
    return;
  }
  if (request.method != "GET") return;
  HttpResponse answer = page_file(request, unpacked);
  check(answer.status == 200 || answer.status == 404);
  if (answer.status == 200) check(answer.shared_body && !answer.shared_body->empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static UnpackedAssets unpacked;
  const std::size_t piece = 1 + data[0] % 97;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string arrived;  // what the connection's buffer holds
  auto reader = std::make_unique<RequestReader>(kMaxHeader);
  bool screened = false;
  std::size_t head_bytes = 0;
  while (!rest.empty() || !arrived.empty()) {
    const std::size_t take = std::min(piece, rest.size());
    arrived.append(rest.substr(0, take));
    rest.remove_prefix(take);
    const bool in_head = reader->state() == RequestReader::State::Head;
    const std::size_t used = reader->feed(arrived);
    check(used <= arrived.size());
    if (in_head) head_bytes += used;
    arrived.erase(0, used);
    const auto state = reader->state();
    if (state == RequestReader::State::Refused) {
      check(reader->refusal().status >= 400 && reader->refusal().status < 500);
      return 0;
    }
    if (state == RequestReader::State::Head) {
      if (take == 0) return 0;  // the connection ends inside a head
      continue;
    }
    if (!screened) {
      check(head_bytes <= kMaxHeader);
      const HttpRequest& request = reader->request();
      Screening screening = screen_bridge_request(request, kKey);
      if (screening.refusal) return 0;
      if (screening.trusted)
        check((request.method == "POST" && request.header("X-Invoke-Key") == kKey) ||
              (request.path == "/events" && request.query_param("key") == kKey));
      if (reader->body_refusal(kMaxCallBody)) return 0;
      screened = true;
    }
    if (state == RequestReader::State::Body) {
      if (take == 0) return 0;  // the connection ends inside a body
      continue;
    }
    serve(*reader, unpacked);
    reader = std::make_unique<RequestReader>(kMaxHeader);
    screened = false;
    head_bytes = 0;
  }
  return 0;
}
