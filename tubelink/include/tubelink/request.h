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

#include <functional>
#include <optional>
#include <string>
#include <tl/expected.hpp>
#include <vector>

#include "common/json_value.h"
#include "tubelink/error.h"
#include "tubelink/map_context.h"
#include "tubelink/mapped.h"
#include "tubelink/operation.h"
#include "tubelink/tubelink_query.h"

namespace tubelink {

// An operation's mapping of the answer's root value.
template <class T>
using AnswerMapper =
    std::function<tl::expected<Mapped<T>, ExtractionFailure>(const morvanta::json::Value& root, const MapContext& ctx)>;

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
