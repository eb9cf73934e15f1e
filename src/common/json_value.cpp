/*
 * Reads JSON text into Value trees, looks values up in them and writes them back. parse feeds the
 * SAX events of nlohmann::json to a Builder, which keeps the open containers on a stack and moves
 * each into its parent when it closes, so member order and duplicate keys survive. Lookups scan
 * the stored vectors, and collapse_duplicate_keys is a separate step for callers that want
 * map-like objects. Writing walks the tree recursively and leaves scalars to the json_write
 * helpers.
 */
#include "common/json_value.h"

// GCC 12 reports moves of the value variant as maybe-uninitialized: a known false positive.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "common/json_write.h"

namespace morvanta::json {

// Gives an integer one representation whatever type it came in as: 5 is Unsigned either way, so
// operator== holds between the two. Signed therefore implies a negative number, which the typed
// readers depend on.
Value::Value(std::int64_t i) {
  if (i >= 0)
    data_ = static_cast<std::uint64_t>(i);
  else
    data_ = i;
}

double Value::as_number() const {
  switch (kind()) {
    case Kind::Signed: return static_cast<double>(as_signed());
    case Kind::Unsigned: return static_cast<double>(as_unsigned());
    // Float is the one kind that fits here; a value that is not a number makes std::get throw.
    default: return as_float();
  }
}

// A linear scan in stored order. With duplicates it returns the first value, while
// collapse_duplicate_keys keeps the last, so the answer for a key can change after collapsing. The
// result points into the object's vector and is lost when that vector grows or is replaced.
const Value* Value::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  for (const auto& [k, v] : as_object())
    if (k == key) return &v;
  return nullptr;
}

const Value* Value::at_pointer(std::string_view pointer) const {
  if (pointer.empty()) return this;
  if (pointer.front() != '/') return nullptr;
  const Value* at = this;
  while (at && !pointer.empty()) {
    // The text starts with a slash on every round: the first was checked above, later ones come
    // from cutting at the next slash. "/a/0/b" gives the tokens a, 0 and b, and "/" gives one
    // empty token, which names a member whose key is empty.
    pointer.remove_prefix(1);
    std::size_t end = pointer.find('/');
    std::string_view raw = pointer.substr(0, end);
    pointer = end == std::string_view::npos ? std::string_view() : pointer.substr(end);
    std::string token;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      // Both escapes are undone in a single pass, so a produced "~" is not read again: "~01"
      // becomes "~1" and not "/". A "~" before any other character stays as it is.
      if (raw[i] == '~' && i + 1 < raw.size() && (raw[i + 1] == '0' || raw[i + 1] == '1')) {
        token += raw[++i] == '0' ? '~' : '/';
      } else {
        token += raw[i];
      }
    }
    if (at->is_object()) {
      at = at->find(token);
    } else if (at->is_array()) {
      // An index: digits without a leading zero.
      bool digits = !token.empty() && token.size() < 20 && (token == "0" || token.front() != '0') &&
                    std::all_of(token.begin(), token.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits) return nullptr;
      // At most 19 digits get here, and 9999999999999999999 is below 2^64, so stoull cannot throw
      // for range.
      std::size_t index = std::stoull(token);
      at = index < at->as_array().size() ? &at->as_array()[index] : nullptr;
    } else {
      return nullptr;
    }
  }
  return at;
}

namespace {

// A float as the reading errors name it: shortest digits, decimal notation for
// moderate exponents with ".0" on whole numbers, scientific ("1e20") otherwise.
std::string float_for_message(double f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  char buf[64];
  // Without a precision, to_chars gives the shortest digits that read back as the same double,
  // here "1.5e+02" for 150. The steps below take this apart into the sign, the digits "15" and the
  // exponent 2, then place the point anew.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  std::string sci(buf, end);
  std::string sign;
  if (sci[0] == '-') {
    sign = "-";
    sci.erase(0, 1);
  }
  auto e = sci.find('e');
  std::string digits = sci.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  int exp = std::stoi(sci.substr(e + 1));
  int n = static_cast<int>(digits.size());
  int kk = exp + 1;  // position of the decimal point relative to the digits
  std::string out;
  // Whole numbers: 150 has digits "15" and kk 3, so one zero is added to give 150.0. The next
  // branch splits the digits, as in 2.5 with kk 1. The third puts zeros in front: 0.001 has kk -2
  // and gets two of them after the point. The last handles the rest, such as 1e16 with kk 17 and
  // 1e-6 with kk -5.
  if (n <= kk && kk <= 16) {
    out = digits + std::string(kk - n, '0') + ".0";
  } else if (0 < kk && kk <= 16) {
    out = digits.substr(0, kk) + "." + digits.substr(kk);
  } else if (-5 < kk && kk <= 0) {
    out = "0." + std::string(-kk, '0') + digits;
  } else {
    out = digits.substr(0, 1);
    if (n > 1) out += "." + digits.substr(1);
    out += "e" + std::to_string(kk - 1);
  }
  return sign + out;
}

std::string debug_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

}  // namespace

std::string Value::unexpected() const {
  switch (kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::Signed: return "integer `" + std::to_string(as_signed()) + "`";
    case Kind::Unsigned: return "integer `" + std::to_string(as_unsigned()) + "`";
    case Kind::Float: return "floating point `" + float_for_message(as_float()) + "`";
    case Kind::String: return "string " + debug_string(as_string());
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
  }
  return "unknown";
}

namespace {

// Receives the parser's events in text order; returning false from one stops the parse. The
// innermost open container is at the back of stack_, and root_ is set when a value completes with
// no container open.
class Builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit Builder(std::size_t max_depth) : max_depth_(max_depth) {}

  bool null() override { return put(Value()); }
  bool boolean(bool b) override { return put(Value(b)); }
  bool number_integer(number_integer_t n) override { return put(Value(static_cast<std::int64_t>(n))); }
  bool number_unsigned(number_unsigned_t n) override { return put(Value(static_cast<std::uint64_t>(n))); }
  bool number_float(number_float_t f, const string_t&) override { return put(Value(f)); }
  bool string(string_t& s) override { return put(Value(std::move(s))); }
  bool binary(binary_t&) override { return false; }

  bool start_object(std::size_t) override { return open(Value(Object{})); }
  bool key(string_t& k) override {
    // The member is added at once with a null placeholder, which put overwrites when the value
    // arrives. Appending without a lookup is what lets duplicate keys through.
    stack_.back().as_object().emplace_back(std::move(k), Value());
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Value(Array{})); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    error_ = ex.what();
    // nlohmann prefixes "[json.exception.parse_error.101] "; keep the readable part.
    if (auto p = error_.find("] "); p != std::string::npos) error_.erase(0, p + 2);
    return false;
  }

  Value take() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  bool put(Value v) {
    if (stack_.empty()) {
      root_ = std::move(v);
    } else if (stack_.back().is_array()) {
      stack_.back().as_array().push_back(std::move(v));
    } else {
      stack_.back().as_object().back().second = std::move(v);
    }
    return true;
  }
  bool open(Value container) {
    // Tested before the push, so with a limit of 128 the 129th nested container fails. This also
    // bounds the recursion of write_value and collapse_duplicate_keys over parsed trees.
    if (stack_.size() >= max_depth_) {
      error_ = "recursion limit exceeded";
      return false;
    }
    stack_.push_back(std::move(container));
    return true;
  }
  bool close() {
    // The container has to leave the stack before put runs, because put stores into whatever is on
    // top, which must now be the parent.
    Value done = std::move(stack_.back());
    stack_.pop_back();
    return put(std::move(done));
  }

  std::size_t max_depth_;
  std::vector<Value> stack_;
  Value root_;
  std::string error_;
};

void write_value(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: write_bool(out, v.as_bool()); break;
    case Kind::Signed: write_i64(out, v.as_signed()); break;
    case Kind::Unsigned: write_u64(out, v.as_unsigned()); break;
    case Kind::Float: write_f64(out, v.as_float()); break;
    case Kind::String: write_string(out, v.as_string()); break;
    case Kind::Array: {
      out += '[';
      bool first = true;
      for (const Value& item : v.as_array()) {
        if (!first) out += ',';
        first = false;
        write_value(out, item);
      }
      out += ']';
      break;
    }
    case Kind::Object: {
      out += '{';
      bool first = true;
      for (const auto& [k, item] : v.as_object()) {
        write_key(out, k, first);
        first = false;
        write_value(out, item);
      }
      out += '}';
      break;
    }
  }
}

}  // namespace

tl::expected<Value, std::string> parse(std::string_view text, ParseOptions options) {
  Builder builder(options.max_depth);
  // The last argument asks for strict parsing: anything but whitespace after the first value is an
  // error.
  bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true);
  if (!ok) return tl::unexpected(builder.error().empty() ? std::string("invalid JSON") : builder.error());
  return builder.take();
}

// {"a":1,"b":2,"a":3} becomes {"a":3,"b":2}. The index maps a key to its position in kept, so one
// pass over the members is enough.
void collapse_duplicate_keys(Value& value) {
  if (value.is_array()) {
    for (Value& item : value.as_array()) collapse_duplicate_keys(item);
    return;
  }
  if (!value.is_object()) return;
  Object& members = value.as_object();
  Object kept;
  kept.reserve(members.size());  // no reallocation: the index below views kept's keys
  std::unordered_map<std::string_view, std::size_t> index;
  index.reserve(members.size());
  for (Member& m : members) {
    if (auto same = index.find(m.first); same != index.end()) {
      // Only the value is replaced; the key string must stay untouched because the index views its
      // characters.
      kept[same->second].second = std::move(m.second);
    } else {
      kept.push_back(std::move(m));
      // The view is taken from the key's final place in kept, as the move has emptied m and short
      // strings hold their characters inside the string object.
      index.emplace(kept.back().first, kept.size() - 1);
    }
  }
  // Going down after the merge spares the work on values that were overwritten.
  for (Member& m : kept) collapse_duplicate_keys(m.second);
  members = std::move(kept);
}

std::string to_text(const Value& value) {
  std::string out;
  write_value(out, value);
  return out;
}

}  // namespace morvanta::json
