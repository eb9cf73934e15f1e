// Feeds arbitrary bytes to the minisign readers: a public-key text (also as the
// updater's Base64 setting), a signature text and the signed data, separated by NUL
// bytes. No crash, no hang, and a signature that verifies fails on other data.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/updater/minisign.h"

using namespace morvanta;

namespace {

std::string_view next_part(std::string_view& rest) {
  auto cut = rest.find('\0');
  std::string_view part = rest.substr(0, cut);
  rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string_view key_text = next_part(rest);
  std::string_view signature_text = next_part(rest);
  std::string_view signed_data = rest;

  (void)decode_minisign_public_key(key_text);
  auto key = parse_minisign_public_key(key_text);
  if (!key) return 0;
  if (key_id_text(key->keyId).size() != 16) __builtin_trap();
  auto verified = verify_minisign(*key, signature_text, signed_data);
  if (!verified) {
    if (verified.error().empty()) __builtin_trap();
    return 0;
  }
  if (verify_minisign(*key, signature_text, std::string(signed_data) + '\n')) __builtin_trap();
  return 0;
}
