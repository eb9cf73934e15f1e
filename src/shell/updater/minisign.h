#pragma once
// minisign signatures (Ed25519): the public-key text, the signature file and the check
// of a file against both, the global signature over the trusted comment included.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace morvanta {

struct MinisignPublicKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> key{};
};

// From the two-line public-key file's text (a comment line and the key line).
tl::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view text);
// From the Base64 of that text, as the updater's `pubkey` setting holds it.
tl::expected<MinisignPublicKey, std::string> decode_minisign_public_key(std::string_view base64);

// Checks `data` against the text of a .minisig file.
tl::expected<void, std::string> verify_minisign(const MinisignPublicKey& key, std::string_view signature_text,
                                                std::string_view data);

// Key ids print as minisign prints them: 16 upper-case hex digits, last byte first.
std::string key_id_text(const std::array<std::uint8_t, 8>& id);

tl::expected<std::string, std::string> decode_base64(std::string_view text);

}  // namespace morvanta
