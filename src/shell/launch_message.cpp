/*
 * Turns a launch into one JSON object and back; decoding passes on the first error as text and
 * never returns a half-filled launch.
 */
#include "shell/launch_message.h"

#include "common/json_read.h"
#include "common/json_value.h"
#include "common/json_write.h"

namespace morvanta {

std::string encode_launch(const Launch& launch) {
  std::string out = "{";
  json::write_key(out, "args", true);
  json::write_array(out, launch.args, [](std::string& o, const std::string& arg) { json::write_string(o, arg); });
  json::write_key(out, "cwd");
  json::write_string(out, launch.cwd);
  out += '}';
  return out;
}

tl::expected<Launch, std::string> decode_launch(std::string_view text) {
  auto doc = json::parse(text);
  if (!doc) return tl::unexpected(doc.error());
  const json::Value* args = doc->find("args");
  const json::Value* cwd = doc->find("cwd");
  // Both keys are required, while further keys in the message are ignored.
  if (!args || !cwd) return tl::unexpected(std::string("incomplete hand-over message"));
  auto arg_list = json::read_array(*args, json::read_string);
  auto dir = json::read_string(*cwd);
  // Both values have been read by now, so when both are bad the error from "args" is reported.
  if (!arg_list) return tl::unexpected(arg_list.error());
  if (!dir) return tl::unexpected(dir.error());
  return Launch{std::move(*arg_list), std::move(*dir)};
}

}  // namespace morvanta
