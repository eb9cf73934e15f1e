// Feeds arbitrary bytes to the reader of a later launch's hand-over message: no crash,
// no hang, a rejected message says why, and a read launch is written and read back
// unchanged.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "shell/launch_message.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto launch = morvanta::decode_launch(text);
  if (!launch) {
    if (launch.error().empty()) __builtin_trap();
    return 0;
  }
  auto back = morvanta::decode_launch(morvanta::encode_launch(*launch));
  if (!back || *back != *launch) __builtin_trap();
  return 0;
}
