#include "tubelink/cache_data.h"

#include <span>
#include <vector>

#include "common/json_read.h"
#include "common/json_value.h"
#include "common/json_write.h"
#include "common/time.h"

namespace tubelink {

namespace json = morvanta::json;

namespace {

template <class T>
using Read = tl::expected<T, std::string>;

struct Field {
  std::string_view key;
  std::string_view alias = {};
};

// A record given as an object (keys in any order, unknown ones skipped) or as an
// array of its fields in declaration order. Missing slots stay null pointers.
Read<std::vector<const json::Value*>> record_slots(const json::Value& v, std::span<const Field> fields,
                                                   bool trailing_optional, std::string_view name) {
  std::vector<const json::Value*> slots(fields.size(), nullptr);
  if (v.is_object()) {
    for (const auto& [key, value] : v.as_object()) {
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (key != fields[i].key && (fields[i].alias.empty() || key != fields[i].alias)) continue;
        if (slots[i]) return tl::unexpected(json::duplicate_field(fields[i].key));
        slots[i] = &value;
      }
    }
    return slots;
  }
  if (v.is_array()) {
    const json::Array& items = v.as_array();
    if (items.size() > fields.size() || (!trailing_optional && items.size() < fields.size()))
      return tl::unexpected(json::invalid_length(items.size(), name));
    for (std::size_t i = 0; i < items.size(); ++i) slots[i] = &items[i];
    return slots;
  }
  return tl::unexpected(json::invalid_type(v, name));
}

Read<std::string> required_string(const json::Value* v, std::string_view key) {
  if (!v) return tl::unexpected(json::missing_field(key));
  return json::read_string(*v);
}

Read<std::optional<std::string>> optional_string(const json::Value* v) {
  if (!v || v->is_null()) return std::optional<std::string>{};
  auto s = json::read_string(*v);
  if (!s) return tl::unexpected(s.error());
  return std::optional<std::string>(std::move(*s));
}

Read<TimePoint> read_time(const json::Value& v) {
  auto text = json::read_string(v);
  if (!text) return tl::unexpected(text.error());
  auto t = morvanta::parse_rfc3339(*text);
  if (!t) return tl::unexpected(std::string("input contains invalid characters"));
  return *t;
}

Read<std::optional<TimePoint>> optional_time(const json::Value* v) {
  if (!v || v->is_null()) return std::optional<TimePoint>{};
  auto t = read_time(*v);
  if (!t) return tl::unexpected(t.error());
  return std::optional<TimePoint>(*t);
}

#define TRY_ASSIGN(target, expr)                          \
  do {                                                    \
    auto result_ = (expr);                                \
    if (!result_) return tl::unexpected(result_.error()); \
    target = std::move(*result_);                         \
  } while (0)

Read<ClientData> read_client_data(const json::Value& v) {
  static constexpr Field kFields[] = {{"version"}};
  auto slots = record_slots(v, kFields, false, "struct ClientData with 1 element");
  if (!slots) return tl::unexpected(slots.error());
  ClientData data;
  TRY_ASSIGN(data.version, required_string((*slots)[0], "version"));
  return data;
}

Read<DeobfData> read_deobf_data(const json::Value& v) {
  static constexpr Field kFields[] = {{"js_url"}, {"sig_fn"}, {"nsig_fn"}, {"sts"}};
  auto slots = record_slots(v, kFields, false, "struct DeobfData with 4 elements");
  if (!slots) return tl::unexpected(slots.error());
  DeobfData data;
  TRY_ASSIGN(data.js_url, required_string((*slots)[0], "js_url"));
  TRY_ASSIGN(data.sig_fn, required_string((*slots)[1], "sig_fn"));
  TRY_ASSIGN(data.nsig_fn, required_string((*slots)[2], "nsig_fn"));
  TRY_ASSIGN(data.sts, required_string((*slots)[3], "sts"));
  return data;
}

Read<OauthToken> read_oauth_token(const json::Value& v) {
  static constexpr Field kFields[] = {{"access_token"}, {"refresh_token"}, {"expires_at"}};
  auto slots = record_slots(v, kFields, false, "struct OauthToken with 3 elements");
  if (!slots) return tl::unexpected(slots.error());
  OauthToken token;
  TRY_ASSIGN(token.access_token, required_string((*slots)[0], "access_token"));
  TRY_ASSIGN(token.refresh_token, required_string((*slots)[1], "refresh_token"));
  if (!(*slots)[2]) return tl::unexpected(json::missing_field("expires_at"));
  TRY_ASSIGN(token.expires_at, read_time(*(*slots)[2]));
  return token;
}

Read<AuthCookie> read_auth_cookie(const json::Value& v) {
  static constexpr Field kFields[] = {
      {"cookie"}, {"channel_syncid", "account_syncid"}, {"user_syncid"}, {"session_index"}};
  auto slots = record_slots(v, kFields, false, "struct AuthCookie with 4 elements");
  if (!slots) return tl::unexpected(slots.error());
  AuthCookie cookie;
  TRY_ASSIGN(cookie.cookie, required_string((*slots)[0], "cookie"));
  TRY_ASSIGN(cookie.channel_syncid, optional_string((*slots)[1]));
  TRY_ASSIGN(cookie.user_syncid, optional_string((*slots)[2]));
  TRY_ASSIGN(cookie.session_index, optional_string((*slots)[3]));
  return cookie;
}

template <class T, class ReadData>
Read<CacheEntry<T>> read_entry(const json::Value& v, ReadData read_data) {
  static constexpr Field kFields[] = {{"last_update"}, {"retry_at"}, {"failed_version"}, {"data"}};
  auto slots = record_slots(v, kFields, true, "struct CacheEntry with 4 elements");
  if (!slots) return tl::unexpected(slots.error());
  CacheEntry<T> entry;
  TRY_ASSIGN(entry.last_update, optional_time((*slots)[0]));
  TRY_ASSIGN(entry.retry_at, optional_time((*slots)[1]));
  TRY_ASSIGN(entry.failed_version, optional_string((*slots)[2]));
  if (const json::Value* data = (*slots)[3]; data && !data->is_null()) TRY_ASSIGN(entry.data, read_data(*data));
  return entry;
}

Read<std::map<ClientKind, CacheEntry<ClientData>>> read_clients(const json::Value& v) {
  if (!v.is_object()) return tl::unexpected(json::invalid_type(v, "a map"));
  std::map<ClientKind, CacheEntry<ClientData>> clients;
  for (const auto& [key, value] : v.as_object()) {
    auto kind = client_kind_from_name(key);
    if (!kind)
      return tl::unexpected("unknown variant `" + key +
                            "`, expected one of `desktop`, `desktop_music`, `mobile`, `tv`, `android`, `ios`");
    TRY_ASSIGN(clients[*kind], read_entry<ClientData>(value, read_client_data));
  }
  return clients;
}

void write_time(std::string& out, const TimePoint& t, bool& ok) {
  auto text = morvanta::format_rfc3339_utc(t);
  if (!text) {
    ok = false;
    return;
  }
  json::write_string(out, *text);
}

template <class T, class WriteData>
void write_entry(std::string& out, const CacheEntry<T>& entry, WriteData write_data, bool& ok) {
  out += '{';
  bool first = true;
  auto key = [&](std::string_view k) {
    json::write_key(out, k, first);
    first = false;
  };
  if (entry.last_update) {
    key("last_update");
    write_time(out, *entry.last_update, ok);
  }
  if (entry.retry_at) {
    key("retry_at");
    write_time(out, *entry.retry_at, ok);
  }
  if (entry.failed_version) {
    key("failed_version");
    json::write_string(out, *entry.failed_version);
  }
  key("data");
  if (entry.data)
    write_data(out, *entry.data);
  else
    out += "null";
  out += '}';
}

}  // namespace

tl::expected<CacheData, std::string> parse_cache_data(std::string_view text) {
  auto root = json::parse(text);
  if (!root) return tl::unexpected(root.error());
  static constexpr Field kFields[] = {{"clients"}, {"deobf"}, {"oauth_token"}, {"auth_cookie"}};
  auto slots = record_slots(*root, kFields, true, "struct CacheData with 4 elements");
  if (!slots) return tl::unexpected(slots.error());
  CacheData data;
  if (const json::Value* v = (*slots)[0]) TRY_ASSIGN(data.clients, read_clients(*v));
  if (const json::Value* v = (*slots)[1]) TRY_ASSIGN(data.deobf, read_entry<DeobfData>(*v, read_deobf_data));
  if (const json::Value* v = (*slots)[2]; v && !v->is_null()) TRY_ASSIGN(data.oauth_token, read_oauth_token(*v));
  if (const json::Value* v = (*slots)[3]; v && !v->is_null()) TRY_ASSIGN(data.auth_cookie, read_auth_cookie(*v));
  return data;
}

tl::expected<std::string, std::string> write_cache_data_text(const CacheData& data) {
  std::string out;
  bool ok = true;
  out += "{\"clients\":{";
  bool first = true;
  for (const auto& [kind, entry] : data.clients) {
    if (!entry.data) continue;
    json::write_key(out, client_kind_name(kind), first);
    first = false;
    write_entry(
        out, entry,
        [](std::string& o, const ClientData& d) {
          o += "{\"version\":";
          json::write_string(o, d.version);
          o += '}';
        },
        ok);
  }
  out += "},\"deobf\":";
  write_entry(
      out, data.deobf,
      [](std::string& o, const DeobfData& d) {
        o += "{\"js_url\":";
        json::write_string(o, d.js_url);
        o += ",\"sig_fn\":";
        json::write_string(o, d.sig_fn);
        o += ",\"nsig_fn\":";
        json::write_string(o, d.nsig_fn);
        o += ",\"sts\":";
        json::write_string(o, d.sts);
        o += '}';
      },
      ok);
  if (data.oauth_token) {
    out += ",\"oauth_token\":{\"access_token\":";
    json::write_string(out, data.oauth_token->access_token);
    out += ",\"refresh_token\":";
    json::write_string(out, data.oauth_token->refresh_token);
    out += ",\"expires_at\":";
    write_time(out, data.oauth_token->expires_at, ok);
    out += '}';
  }
  if (data.auth_cookie) {
    const AuthCookie& c = *data.auth_cookie;
    out += ",\"auth_cookie\":{\"cookie\":";
    json::write_string(out, c.cookie);
    auto optional = [&](std::string_view key, const std::optional<std::string>& value) {
      if (!value) return;
      json::write_key(out, key);
      json::write_string(out, *value);
    };
    optional("channel_syncid", c.channel_syncid);
    optional("user_syncid", c.user_syncid);
    optional("session_index", c.session_index);
    out += '}';
  }
  out += '}';
  if (!ok) return tl::unexpected(std::string("a time cannot be written as RFC 3339"));
  return out;
}

}  // namespace tubelink
