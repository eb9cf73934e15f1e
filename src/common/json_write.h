#pragma once
// Byte-exact JSON writing helpers for records whose text is fixed: no whitespace,
// strings escaped minimally (", \ and control characters; other UTF-8 kept as it is).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvanta::json {

void write_string(std::string& out, std::string_view text);
void write_u64(std::string& out, std::uint64_t n);
void write_i64(std::string& out, std::int64_t n);
void write_bool(std::string& out, bool b);
// Shortest text that reads back as the same 32-bit float (0.85, 1.0).
void write_f32(std::string& out, float f);
// Shortest text that reads back as the same double (2.5, 1.0).
void write_f64(std::string& out, double f);

// `"key":` after a "," unless this is the object's first member.
void write_key(std::string& out, std::string_view key, bool first = false);

// "[", the items written by `write` separated by ",", "]".
template <class Range, class Writer>
void write_array(std::string& out, const Range& items, Writer write) {
  out += '[';
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += ',';
    first = false;
    write(out, item);
  }
  out += ']';
}

// A record's JSON text in a new string, starting with room for 128 bytes.
template <class T, class Writer>
std::string json_text(const T& value, Writer write) {
  std::string out;
  out.reserve(128);
  write(out, value);
  return out;
}

// A JSON array of records in a new string.
template <class Range, class Writer>
std::string json_array_text(const Range& items, Writer write) {
  return json_text(items, [&](std::string& out, const Range& all) { write_array(out, all, write); });
}

template <class T, class Writer>
void write_optional(std::string& out, const std::optional<T>& v, Writer write) {
  if (v)
    write(out, *v);
  else
    out += "null";
}

}  // namespace morvanta::json
