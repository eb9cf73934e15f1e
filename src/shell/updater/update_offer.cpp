#include "shell/updater/update_offer.h"

#include "common/json_write.h"

namespace morvanta {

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
