#pragma once
// Continuation markers: a shelf's continuation item and the continuation data of
// a music shelf or a playlist panel.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"

namespace tubelink {

// One token ("continuationCommand") or the tokens of a command executor's list.
struct ContinuationCommand {
  std::string token;
  bool operator==(const ContinuationCommand&) const = default;
};
struct CommandExecutorCommand {
  std::vector<std::string> tokens;
  bool operator==(const CommandExecutorCommand&) const = default;
};
using ContinuationEndpoint = std::variant<ContinuationCommand, CommandExecutorCommand>;

// Fails with "data did not match any variant of untagged enum ContinuationEndpoint".
morvanta::json::ReadResult<ContinuationEndpoint> read_continuation_endpoint(const morvanta::json::Value& v);
// The token a continuation item gives: the command's, or the first kept command's.
std::optional<std::string> continuation_token(ContinuationEndpoint endpoint);
// "continuations": the tokens of the elements that read as continuation data.
morvanta::json::ReadResult<std::vector<std::string>> read_continuation_list(const morvanta::json::Value& v);

}  // namespace tubelink
