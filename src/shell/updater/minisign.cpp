/*
 * Reads minisign public keys and checks data against a signature file with libsodium. Both texts
 * are cut into non-empty lines, their Base64 lines are decoded, and the fixed-size binary records
 * are split by offset. Verification goes from the file's shape to the key id, then the signature
 * over the data, then the global signature over the trusted comment; the first failure ends it
 * with its reason.
 */
#include "shell/updater/minisign.h"

#include <cstring>
#include <vector>

#include <sodium.h>

namespace morvanta {
namespace {

// Blank lines are dropped and a final CR is cut, so "a\r\n\nb\n" gives "a" and "b", and a trailing
// newline does not upset the callers' line counts. The results are views into `text`, which has to
// outlive them.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

constexpr std::string_view kUntrusted = "untrusted comment:";
constexpr std::string_view kTrusted = "trusted comment: ";

}  // namespace

tl::expected<std::string, std::string> decode_base64(std::string_view text) {
  if (sodium_init() < 0) return tl::unexpected(std::string("libsodium cannot start"));
  // Base64 text is longer than what it encodes, so its own length is always room enough; the real
  // length is set after decoding.
  std::string out(text.size(), '\0');
  std::size_t len = 0;
  // CR and LF are skipped. With no end pointer given, libsodium fails unless the whole text is
  // consumed, so trailing junk is an error.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), "\r\n",
                        &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return tl::unexpected(std::string("invalid Base64 text"));
  out.resize(len);
  return out;
}

// Walks the bytes backwards: 01 02 03 04 05 06 07 08 prints as "0807060504030201".
std::string key_id_text(const std::array<std::uint8_t, 8>& id) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (auto it = id.rbegin(); it != id.rend(); ++it) {
    out += hex[*it >> 4];
    out += hex[*it & 15];
  }
  return out;
}

tl::expected<MinisignPublicKey, std::string> parse_minisign_public_key(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() != 2 || !lines[0].starts_with(kUntrusted))
    return tl::unexpected(std::string("invalid minisign public key: expected a comment line and a key line"));
  auto raw = decode_base64(lines[1]);
  // The record is 2 bytes of algorithm, 8 of key id and 32 of key, 42 in all; the copies below
  // rely on this size.
  if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0)
    return tl::unexpected(std::string("invalid minisign public key"));
  MinisignPublicKey key;
  std::memcpy(key.keyId.data(), raw->data() + 2, 8);
  std::memcpy(key.key.data(), raw->data() + 10, 32);
  return key;
}

tl::expected<MinisignPublicKey, std::string> decode_minisign_public_key(std::string_view base64) {
  auto text = decode_base64(base64);
  if (!text) return tl::unexpected("invalid updater public key: " + text.error());
  return parse_minisign_public_key(*text);
}

tl::expected<void, std::string> verify_minisign(const MinisignPublicKey& key, std::string_view signature_text,
                                                std::string_view data) {
  if (sodium_init() < 0) return tl::unexpected(std::string("libsodium cannot start"));
  auto lines = lines_of(signature_text);
  if (lines.size() != 4 || !lines[0].starts_with(kUntrusted) || !lines[2].starts_with(kTrusted))
    return tl::unexpected(std::string("invalid signature: not a minisign signature file"));
  auto sig = decode_base64(lines[1]);
  auto global = decode_base64(lines[3]);
  // The signature record is 2 + 8 + 64 = 74 bytes, while the global signature is a bare 64 bytes.
  if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES)
    return tl::unexpected(std::string("invalid signature: malformed signature lines"));

  std::string_view algorithm = std::string_view(*sig).substr(0, 2);
  // "ED" means that the BLAKE2b hash of the data was signed, "Ed" the data itself. The public key
  // says "Ed" in both cases.
  bool prehashed = algorithm == "ED";
  if (!prehashed && algorithm != "Ed") return tl::unexpected(std::string("invalid signature: unknown algorithm"));

  std::array<std::uint8_t, 8> key_id{};
  std::memcpy(key_id.data(), sig->data() + 2, 8);
  // The id only tells which key was used, so a mismatch gets a clearer message than a failed
  // signature would.
  if (key_id != key.keyId)
    return tl::unexpected("the signature's key id " + key_id_text(key_id) + " is not the updater key's " +
                          key_id_text(key.keyId));

  const auto* signature = reinterpret_cast<const unsigned char*>(sig->data() + 10);
  int bad;
  if (prehashed) {
    // The full 64-byte hash is what was signed; a shorter digest would never verify.
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                       nullptr, 0);
    bad = crypto_sign_verify_detached(signature, digest, sizeof digest, key.key.data());
  } else {
    bad = crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                                      key.key.data());
  }
  if (bad) return tl::unexpected(std::string("the signature does not match the package"));

  std::string_view trusted = lines[2].substr(kTrusted.size());
  // The global signature covers the 64 signature bytes followed by the comment without its prefix,
  // which ties the comment to this very signature. The untrusted comment is covered by neither
  // check.
  std::string signed_comment(sig->data() + 10, crypto_sign_BYTES);
  signed_comment.append(trusted);
  if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()),
                                  signed_comment.size(), key.key.data()))
    return tl::unexpected(std::string("the signature's trusted comment was altered"));
  return {};
}

}  // namespace morvanta
