// Feeds arbitrary bytes through the JSON reader, the Track reader and the command
// argument reader: no crash, no hang, bounded depth.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/invocation.h"
#include "common/json_read.h"
#include "db/track.h"

namespace {

class NoShell final : public morvanta::AppHandle {
 public:
  void emit(std::string_view, std::string) override {}
  void post(std::function<void()>) override {}
  void exit(int) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morvanta;
  auto value = json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value) return 0;
  if (auto track = read_track(*value)) {
    auto text = track_to_json(*track);
    auto again = json::parse(text);
    if (!again || read_track(*again) != track) __builtin_trap();
  }
  static NoShell shell;
  static ManagedState managed;
  Invocation call("toggle_like_track", *value, shell, managed);
  (void)call.required("track", read_track);
  (void)call.required("liked", json::read_bool);
  (void)call.optional("limit", json::read_u64);
  (void)json::to_text(*value);
  return 0;
}
