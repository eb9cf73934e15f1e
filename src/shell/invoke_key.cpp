/*
 * Draws a random hex key from libsodium and tests a presented key against it.
 */
#include "shell/invoke_key.h"

#include <cstdint>
#include <cstdlib>

#include <sodium.h>

namespace morvanta {

std::string new_invoke_key() {
  if (sodium_init() < 0) std::abort();
  std::uint8_t bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  // Two digits a byte plus the closing NUL: 33 characters.
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

bool invoke_key_matches(std::string_view expected, std::string_view given) {
  // An empty expected key matches nothing.
  if (expected.size() != given.size() || expected.empty()) return false;
  return sodium_memcmp(expected.data(), given.data(), expected.size()) == 0;
}

}  // namespace morvanta
