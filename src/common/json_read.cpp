/*
 * Turns a parsed Value into a C++ scalar or an error text. The readers test the kind before they
 * call an accessor, since the accessors use std::get, which throws on another kind. Two messages
 * separate the failures: invalid type for the wrong kind, invalid value for an integer outside the
 * target's range. The integer readers share two templates, which rely on Value keeping negative
 * integers as Signed and the rest as Unsigned.
 */
#include "common/json_read.h"

#include <cmath>
#include <limits>

namespace morvanta::json {

std::string invalid_type(const Value& found, std::string_view expected) {
  return "invalid type: " + found.unexpected() + ", expected " + std::string(expected);
}

std::string invalid_value(const Value& found, std::string_view expected) {
  return "invalid value: " + found.unexpected() + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t found, std::string_view expected) {
  return "invalid length " + std::to_string(found) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view key) { return "missing field `" + std::string(key) + "`"; }

std::string duplicate_field(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

ReadResult<std::string> read_string(const Value& v) {
  if (!v.is_string()) return tl::unexpected(invalid_type(v, "a string"));
  return v.as_string();
}

ReadResult<bool> read_bool(const Value& v) {
  if (!v.is_bool()) return tl::unexpected(invalid_type(v, "a boolean"));
  return v.as_bool();
}

namespace {

// A Signed value is below zero, so it counts as the right type with an impossible value. For u8,
// 255 passes, 256 and -1 are invalid values, and 2.0 is an invalid type because floats are not
// converted.
template <class T>
ReadResult<T> read_unsigned(const Value& v, std::string_view name) {
  if (v.kind() == Kind::Signed) return tl::unexpected(invalid_value(v, name));
  if (v.kind() != Kind::Unsigned) return tl::unexpected(invalid_type(v, name));
  if (v.as_unsigned() > std::numeric_limits<T>::max()) return tl::unexpected(invalid_value(v, name));
  return static_cast<T>(v.as_unsigned());
}

template <class T>
ReadResult<T> read_signed(const Value& v, std::string_view name) {
  if (v.kind() == Kind::Unsigned) {
    // The limit is widened to 64 unsigned bits so that the comparison mixes no signs. For i32,
    // 2147483647 passes and 2147483648 is refused.
    if (v.as_unsigned() > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
      return tl::unexpected(invalid_value(v, name));
    return static_cast<T>(v.as_unsigned());
  }
  if (v.kind() != Kind::Signed) return tl::unexpected(invalid_type(v, name));
  // Negative numbers alone get this far, so the lower bound is the one left to check.
  if (v.as_signed() < std::numeric_limits<T>::min()) return tl::unexpected(invalid_value(v, name));
  return static_cast<T>(v.as_signed());
}

}  // namespace

ReadResult<std::uint64_t> read_u64(const Value& v) { return read_unsigned<std::uint64_t>(v, "u64"); }
ReadResult<std::uint32_t> read_u32(const Value& v) { return read_unsigned<std::uint32_t>(v, "u32"); }
ReadResult<std::uint16_t> read_u16(const Value& v) { return read_unsigned<std::uint16_t>(v, "u16"); }
ReadResult<std::uint8_t> read_u8(const Value& v) { return read_unsigned<std::uint8_t>(v, "u8"); }
ReadResult<std::int64_t> read_i64(const Value& v) { return read_signed<std::int64_t>(v, "i64"); }
ReadResult<std::int32_t> read_i32(const Value& v) { return read_signed<std::int32_t>(v, "i32"); }

// Integers are accepted too; above 2^53 they may be rounded to the nearest double.
ReadResult<double> read_f64(const Value& v) {
  if (!v.is_number()) return tl::unexpected(invalid_type(v, "f64"));
  return v.as_number();
}

ReadResult<float> read_f32(const Value& v) {
  if (!v.is_number()) return tl::unexpected(invalid_type(v, "f32"));
  return static_cast<float>(v.as_number());
}

}  // namespace morvanta::json
