/*
 * Decides whether a manifest offers an update and gathers what its installation needs. The
 * manifest is parsed, its version is compared with the running one, and the package entry for the
 * target is read last. The result has three outcomes: an error, a success holding no offer, and a
 * success holding an offer. The offer is later written for the page without its download address
 * and signature.
 */
#include "shell/updater/update_offer.h"

#include "common/json_read.h"
#include "common/json_value.h"
#include "common/json_write.h"
#include "shell/updater/minisign.h"
#include "shell/updater/semver.h"

namespace morvanta {
namespace {

// A missing field and a field that is not a string both become errors with the manifest prefix,
// ready to be passed on unchanged.
tl::expected<std::string, std::string> string_field(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  if (!v) return tl::unexpected("invalid update manifest: " + json::missing_field(key));
  auto s = json::read_string(*v);
  if (!s) return tl::unexpected("invalid update manifest: " + s.error());
  return s;
}

// A missing value or one of another kind gives nullopt, so a malformed date or note does not block
// the update.
std::optional<std::string> optional_string(const json::Value& object, std::string_view key) {
  const json::Value* v = object.find(key);
  return v && v->is_string() ? std::optional<std::string>(v->as_string()) : std::nullopt;
}

}  // namespace

tl::expected<std::optional<UpdateOffer>, std::string> read_update_manifest(std::string_view text,
                                                                           const std::string& currentVersion,
                                                                           const std::string& target) {
  auto doc = json::parse(text);
  if (!doc) return tl::unexpected("invalid update manifest: " + doc.error());
  if (!doc->is_object()) return tl::unexpected(std::string("invalid update manifest: not an object"));
  auto version = string_field(*doc, "version");
  if (!version) return tl::unexpected(version.error());
  auto offered = parse_semver(*version);
  if (!offered) return tl::unexpected("invalid update manifest: " + offered.error());
  auto current = parse_semver(currentVersion);
  // This error carries no manifest prefix because the text at fault is the caller's version.
  if (!current) return tl::unexpected(current.error());
  // Equal and older versions stop here, before the platform lookup, so such a manifest succeeds
  // even without a package for this target.
  if (!(*offered > *current)) return std::optional<UpdateOffer>{};

  const json::Value* platforms = doc->find("platforms");
  const json::Value* platform = platforms ? platforms->find(target) : nullptr;
  if (!platform) return tl::unexpected("the update " + *version + " has no package for " + target);
  auto url = string_field(*platform, "url");
  if (!url) return tl::unexpected(url.error());
  auto signature = string_field(*platform, "signature");
  if (!signature) return tl::unexpected(signature.error());
  auto signature_text = decode_base64(*signature);
  if (!signature_text) return tl::unexpected(std::string("invalid update manifest: the signature is not Base64"));

  UpdateOffer offer;
  // The version keeps the manifest's spelling, including a leading "v".
  offer.version = *version;
  offer.currentVersion = currentVersion;
  offer.date = optional_string(*doc, "pub_date");
  offer.body = optional_string(*doc, "notes");
  offer.url = std::move(*url);
  // The decoded text is stored, so the verifier receives the signature without its Base64
  // wrapping.
  offer.signature = std::move(*signature_text);
  return std::optional<UpdateOffer>(std::move(offer));
}

std::string write_update_offer(const UpdateOffer& offer) {
  std::string out = "{";
  json::write_key(out, "version", true);
  json::write_string(out, offer.version);
  json::write_key(out, "currentVersion");
  json::write_string(out, offer.currentVersion);
  json::write_key(out, "date");
  json::write_optional(out, offer.date, json::write_string);
  json::write_key(out, "body");
  json::write_optional(out, offer.body, json::write_string);
  out += '}';
  return out;
}

}  // namespace morvanta
