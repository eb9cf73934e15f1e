// Feeds arbitrary bytes to the update-manifest reader and the version reader: no crash,
// no hang, a rejected manifest says why, and an offer is of a newer version and writes
// the page's answer as JSON holding that version.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/json_value.h"
#include "shell/updater/semver.h"
#include "shell/updater/update_offer.h"
#include "shell/updater/updater.h"

using namespace morvanta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto version = parse_semver(text); version && *version != *version) __builtin_trap();

  static const SemVer current = *parse_semver("0.1.10");
  auto offer = read_update_manifest(text, "0.1.10", kUpdateTarget);
  if (!offer) {
    if (offer.error().empty()) __builtin_trap();
    return 0;
  }
  if (!*offer) return 0;
  auto offered = parse_semver((*offer)->version);
  if (!offered || !(*offered > current)) __builtin_trap();
  auto answer = json::parse(write_update_offer(**offer));
  if (!answer) __builtin_trap();
  const json::Value* version = answer->find("version");
  if (!version || !version->is_string() || version->as_string() != (*offer)->version) __builtin_trap();
  return 0;
}
