#pragma once
// The request cycle every endpoint operation runs: visitor data, request context,
// headers, the POST, status handling, up to three attempts with back-off, the
// diagnostic report, and the strict rule.
//
// How an operation uses it (music_search_tracks, for example):
//
//   tl::expected<SearchResult, TubeLinkError> music_search_tracks(const TubeLinkQuery& query,
//                                                                std::string_view text) {
//     tubelink::Operation op;
//     op.name = "music_search_tracks";        // written into reports
//     op.id = std::string(text);              // what the operation is about; NotFound's id
//     op.endpoint = "search";                 // .../youtubei/v1/search?prettyPrint=false
//     op.kind = ClientKind::DesktopMusic;
//     op.write_body = [&](std::string& body) {   // members after "context", each with
//       morvanta::json::write_key(body, "query");  // write_key's leading ","
//       morvanta::json::write_string(body, text);
//     };
//     return tubelink::execute_request<SearchResult>(
//         query, op, [](const morvanta::json::Value& root, const MapContext& ctx)
//                        -> tl::expected<Mapped<SearchResult>, ExtractionFailure> {
//           // read the answer model from `root`; a reader error becomes
//           //   ExtractionFailure::invalid_data(message)   (retried, report level ERR)
//           // then map with ctx.language; return {value, warnings}.
//         });
//   }
//
// The answer's body is parsed as JSON (a parse error is InvalidData) and handed
// to the mapper as the root value. Warnings raise the report level to "WRN" and,
// on a strict query, turn the result into DeserializationWarnings.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

#include "common/json_value.h"
#include "common/json_write.h"
#include "tubelink/client.h"
#include "tubelink/client_kind.h"
#include "tubelink/deobf_data.h"
#include "tubelink/error.h"
#include "tubelink/language.h"

namespace tubelink {

// Per-request options; every operation of this system leaves them empty.
struct RequestOptions {
  std::optional<std::string> visitorData;  // overrides the query's and the pool's
  bool unlocalized = false;                // send "en"/"US" whatever the query says
  std::optional<DeobfData> playerData;     // copied into the report
};

// What a mapping may need besides the answer.
struct MapContext {
  std::string_view operation_id;
  LanguageCode language = LanguageCode::En;
  std::int16_t utcOffsetMinutes = 0;
  ClientKind kind = ClientKind::DesktopMusic;
  std::string_view visitorData;
  bool authenticated = false;
};

template <class T>
struct Mapped {
  T value;
  std::vector<std::string> warnings;
};

template <class T>
using AnswerMapper =
    std::function<tl::expected<Mapped<T>, ExtractionFailure>(const morvanta::json::Value& root, const MapContext& ctx)>;

struct Operation {
  std::string_view name;
  std::string id;
  std::string_view endpoint;
  ClientKind kind = ClientKind::DesktopMusic;
  RequestOptions options;
  std::function<void(std::string& body)> write_body;  // may be empty
};

// The type-erased cycle: the mapper keeps its result and answers the warnings.
using ErasedMapper = std::function<tl::expected<std::vector<std::string>, ExtractionFailure>(
    const morvanta::json::Value& root, const MapContext& ctx)>;
tl::expected<void, TubeLinkError> execute_request_erased(const TubeLinkQuery& query, const Operation& op,
                                                         const ErasedMapper& mapper);

template <class T>
tl::expected<T, TubeLinkError> execute_request(const TubeLinkQuery& query, const Operation& op,
                                               const AnswerMapper<T>& mapper) {
  std::optional<T> result;
  auto outcome =
      execute_request_erased(query, op,
                             [&](const morvanta::json::Value& root,
                                 const MapContext& ctx) -> tl::expected<std::vector<std::string>, ExtractionFailure> {
                               auto mapped = mapper(root, ctx);
                               if (!mapped) return tl::unexpected(std::move(mapped.error()));
                               result = std::move(mapped->value);
                               return std::move(mapped->warnings);
                             });
  if (!outcome) return tl::unexpected(std::move(outcome.error()));
  return std::move(*result);
}

}  // namespace tubelink
