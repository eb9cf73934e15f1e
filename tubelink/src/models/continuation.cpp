/*
 * Reads continuation tokens out of JSON. An endpoint holds either one command or an executor with
 * a list of commands; the reader tries them in that order, and continuation_token then reduces
 * either form to a single optional token. Lists of music continuation data take a separate path
 * and come out directly as token strings.
 */
#include "tubelink/models/continuation.h"

#include "models/record_reader.h"

namespace tubelink {

using namespace models;

namespace {

constexpr std::string_view kNoEndpoint = "data did not match any variant of untagged enum ContinuationEndpoint";

// The key is known only at run time, so the key array is built per call and is not static as in
// the other readers.
Read<std::string> read_one_string_field(const json::Value& v, std::string_view record, const Key& key) {
  std::array<Key, 1> keys{{key}};
  return read_single_field(v, record, keys, json::read_string);
}

// Unwraps two levels: {"continuationCommand":{"token":"abc"}} gives "abc".
Read<std::string> read_continuation_command_wrap(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"continuationCommand"}}};
  return read_single_field(v, "ContinuationCommandWrap", keys, [](const json::Value& c) {
    return read_one_string_field(c, "ContinuationCommand", {"token"});
  });
}

Read<std::vector<std::string>> read_command_executor(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"commands"}}};
  return read_single_field(v, "CommandExecutorCommand", keys, [](const json::Value& list) {
    return read_lenient_list(list, read_continuation_command_wrap);
  });
}

Read<std::vector<std::string>> read_command_executor_wrap(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"commandExecutorCommand"}}};
  return read_single_field(v, "CommandExecutorCommandWrap", keys, read_command_executor);
}

// An array has no keys to look up, so it passes this test and the reader itself decides.
bool holds(const json::Value& v, std::string_view key) { return v.is_array() || v.find(key) != nullptr; }

// Both key names lead to the same inner record, so
// {"nextRadioContinuationData":{"continuation":"abc"}} gives "abc" just as the other name does.
Read<std::string> read_continuation_data(const json::Value& v) {
  static constexpr std::array<Key, 1> keys{{{"nextContinuationData", "nextRadioContinuationData"}}};
  return read_single_field(v, "MusicContinuationData", keys, [](const json::Value& inner) {
    return read_one_string_field(inner, "MusicContinuationDataInner", {"continuation"});
  });
}

}  // namespace

// A first form that is present but unreadable does not end the search; the second is still tried.
// The reasons of failed attempts are dropped in favour of one fixed message.
Read<ContinuationEndpoint> read_continuation_endpoint(const json::Value& v) {
  if (holds(v, "continuationCommand"))
    if (auto token = read_continuation_command_wrap(v)) return ContinuationCommand{std::move(*token)};
  if (holds(v, "commandExecutorCommand"))
    if (auto tokens = read_command_executor_wrap(v)) return CommandExecutorCommand{std::move(*tokens)};
  return tl::unexpected(std::string(kNoEndpoint));
}

// Takes the endpoint by value so that the token can be moved out. An executor yields its first
// token, and one with no tokens yields nothing.
std::optional<std::string> continuation_token(ContinuationEndpoint endpoint) {
  if (auto* command = std::get_if<ContinuationCommand>(&endpoint)) return std::move(command->token);
  // std::get throws if the variant holds another type, so a third kind of endpoint would need its
  // own branch before this line.
  auto& list = std::get<CommandExecutorCommand>(endpoint).tokens;
  if (list.empty()) return std::nullopt;
  return std::move(list.front());
}

Read<std::vector<std::string>> read_continuation_list(const json::Value& v) {
  return read_lenient_list(v, read_continuation_data);
}

}  // namespace tubelink
