/*
 * Appends JSON fragments to a string the caller owns. Strings are copied in runs: a scan looks for
 * the next byte to escape, eight bytes at a time where it can, and the plain text before it is
 * appended in one piece. Numbers go through std::to_chars, which ignores the locale.
 */
#include "common/json_write.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace morvanta::json {

namespace {

constexpr bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

// Whether any of eight bytes needs escaping, tested on all eight at once: long texts (a
// cover's Base64 in a data URL) are mostly plain.
bool any_needs_escape(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
  // Subtracting n sets the top bit of a byte below n, and ~x discards bytes whose top bit was
  // already set, such as UTF-8 ones. A borrow may also mark a byte above a real hit, but cannot
  // arise without one, so the yes or no for the whole word is exact.
  const auto any_below = [&](std::uint64_t x, unsigned char n) { return (x - kOnes * n) & ~x & kHighs; };
  // XOR turns a matching byte into zero, so "below 1" tests for equality.
  return (any_below(bytes, 0x20) | any_below(bytes ^ (kOnes * '"'), 1) | any_below(bytes ^ (kOnes * '\\'), 1)) != 0;
}

}  // namespace

void write_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // On a hit, i stays at the block's start and the byte there is examined singly before the
    // block test runs again from the next one.
    for (std::uint64_t bytes; i + 8 <= text.size(); i += 8) {
      std::memcpy(&bytes, text.data() + i, 8);
      if (any_needs_escape(bytes)) break;
    }
    if (i == text.size()) break;
    auto c = static_cast<unsigned char>(text[i]);
    if (!needs_escape(c)) continue;
    // For ab"c this appends the run "ab" and moves plain_from to 3, so the quote itself is not
    // copied.
    out.append(text, plain_from, i - plain_from);
    plain_from = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xf];
    }
  }
  out.append(text, plain_from, text.size() - plain_from);
  out += '"';
}

void write_u64(std::string& out, std::uint64_t n) {
  // The longest 64-bit integers take 20 characters, sign included, so to_chars cannot run out of
  // room.
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, end);
}

void write_i64(std::string& out, std::int64_t n) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, end);
}

void write_bool(std::string& out, bool b) { out += b ? "true" : "false"; }

namespace {

template <class F>
void write_float(std::string& out, F f) {
  if (!std::isfinite(f)) {  // JSON has no NaN or infinity
    out += "null";
    return;
  }
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  out += text;
  // to_chars writes 1.0 as "1", which would read back as an integer; 1e+20 has its "e" and is left
  // alone.
  if (text.find_first_of(".eE") == std::string_view::npos) out += ".0";
}

}  // namespace

void write_f32(std::string& out, float f) { write_float(out, f); }
void write_f64(std::string& out, double f) { write_float(out, f); }

void write_key(std::string& out, std::string_view key, bool first) {
  if (!first) out += ',';
  write_string(out, key);
  out += ':';
}

}  // namespace morvanta::json
