#include "tubelink/request.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <map>

#include "client/client_state.h"
#include "client/request_context.h"
#include "tubelink/http_request_record.h"
#include "tubelink/request_report.h"
#include "tubelink/retry_policy.h"

namespace tubelink {

namespace http = morvanta::http;
namespace json = morvanta::json;

namespace {

struct LastExchange {
  http::Request request;
  std::uint16_t status = 0;
  std::string response_body;
};

// Marks errors that deserve a report by default: HTTP status errors and answers that could not be
// used. Others, such as a 404 turned into not_found, stay at DBG.
ReportLevel error_level(const TubeLinkError& error) {
  if (error.kind == TubeLinkError::Kind::HttpStatus) return ReportLevel::ERR;
  if (error.is_extraction(ExtractionFailure::Kind::InvalidData) ||
      error.is_extraction(ExtractionFailure::Kind::WrongResult))
    return ReportLevel::ERR;
  return ReportLevel::DBG;
}

// Uses the service's own message where one can be read from the body. A 404 without one becomes
// not_found with the text "404", and a 401 becomes a login error whatever the body says.
TubeLinkError status_error(std::uint16_t status, const std::string& body, const Operation& op) {
  std::optional<std::string> message = read_error_response(body);
  switch (status) {
    case 400:
      return TubeLinkError::from(ExtractionFailure::bad_request(message.value_or("")));
    case 401:
      return TubeLinkError::from(AuthFailure::no_login());
    case 404:
      return TubeLinkError::from(ExtractionFailure::not_found(op.id, message.value_or("404")));
    default:
      return TubeLinkError::http_status(status, message.value_or(""));
  }
}

// Dereferences state.reports, so the caller must check it first. The outcome fills either the
// messages or the error, and the exchange is copied.
void write_report(ClientState& state, const TubeLinkQuery& query, const Operation& op, ReportLevel level,
                  const tl::expected<std::vector<std::string>, TubeLinkError>& outcome, const LastExchange& last) {
  RequestReport report;
  report.info.date = state.clock();
  report.info.language = query.language;
  if (state.botguard) report.info.botguard_version = state.botguard->version;
  report.level = level;
  report.operation = fmt::format("{}({})", op.name, op.id);
  if (outcome)
    report.msgs = *outcome;
  else
    report.error = outcome.error().display();
  report.deobf_data = op.options.playerData;
  report.http_request.url = last.request.url;
  report.http_request.method = last.request.method;
  report.http_request.req_header = report_request_headers(last.request.headers);
  report.http_request.req_body = last.request.body;
  report.http_request.status = last.status;
  report.http_request.resp_body = last.response_body;
  state.reports->report(std::move(report));
}

bool stop_requested(const TubeLinkQuery& query) { return query.stop_requested && query.stop_requested(); }

// The wait before a retry, cut short when the query stops; false when it did.
bool back_off(ClientState& state, const TubeLinkQuery& query, std::chrono::milliseconds delay) {
  if (!query.stop_requested) {
    state.sleeper(delay);
    return true;
  }
  constexpr std::chrono::milliseconds kSlice{100};
  while (delay.count() > 0) {
    if (stop_requested(query)) return false;
    const auto slice = std::min(delay, kSlice);
    state.sleeper(slice);
    delay -= slice;
  }
  return !stop_requested(query);
}

}  // namespace

tl::expected<void, TubeLinkError> execute_request_erased(const TubeLinkQuery& query, const Operation& op,
                                                         const ErasedMapper& mapper) {
  ClientState& state = query.client->state();
  LastExchange last;
  tl::expected<std::vector<std::string>, TubeLinkError> outcome = tl::unexpected(TubeLinkError::other("no attempt"));

  for (std::uint32_t attempt = 0; attempt <= state.http_retries; ++attempt) {
    std::string visitor_data;
    if (op.options.visitorData) {
      visitor_data = *op.options.visitorData;
    } else if (query.visitorData) {
      visitor_data = *query.visitorData;
    } else {
      auto pooled = state.visitor_pool->get_visitor_data();
      if (!pooled) return tl::unexpected(std::move(pooled.error()));
      visitor_data = std::move(*pooled);
    }

    ClientContext context = build_client_context(query, op.kind, visitor_data, op.options.unlocalized);
    if (query.utcOffsetMinutes < -1559 || query.utcOffsetMinutes > 1559)
      return tl::unexpected(TubeLinkError::other("utc_offset overflow"));
    MapContext map_context{op.id, query.language, query.utcOffsetMinutes, op.kind, visitor_data, query.auth == true};

    auto request = prepare_request(query, op.kind, op.endpoint, visitor_data);
    if (!request) return tl::unexpected(std::move(request.error()));
    std::string body = "{";
    write_request_context(body, context);
    if (op.write_body) op.write_body(body);
    body += '}';
    request->body = std::move(body);
    request->stop_requested = query.stop_requested;

    auto response = state.http->send(*request);
    if (!response) return tl::unexpected(error_from_http(response.error()));
    last.request = std::move(*request);
    last.status = response->status;
    last.response_body = http::decode_body_text(*response);

    if (response->status >= 400 && response->status <= 599) {
      outcome = tl::unexpected(status_error(response->status, last.response_body, op));
    } else if (auto root = json::parse(last.response_body); !root) {
      outcome = tl::unexpected(error_from_json(root.error()));
    } else if (auto mapped = mapper(*root, map_context); !mapped) {
      outcome = tl::unexpected(TubeLinkError::from(std::move(mapped.error())));
    } else {
      outcome = std::move(*mapped);
      break;
    }

    if (!is_retryable_error(outcome.error())) break;
    state.visitor_pool->discard_visitor_data(visitor_data);
    if (attempt == state.http_retries) break;
    if (!back_off(state, query, std::chrono::milliseconds(retry_delay_ms(attempt, state.random)))) break;
  }

  ReportLevel level = outcome ? (outcome->empty() ? ReportLevel::DBG : ReportLevel::WRN) : error_level(outcome.error());
  if (state.reports && (level != ReportLevel::DBG || query.report))
    write_report(state, query, op, level, outcome, last);

  if (!outcome) return tl::unexpected(std::move(outcome.error()));
  if (!outcome->empty() && query.strict)
    return tl::unexpected(TubeLinkError::from(ExtractionFailure::deserialization_warnings()));
  return {};
}

}  // namespace tubelink
