#pragma once
// A JSON document value that keeps what typed readers need to see: members in
// document order with duplicate keys, integers apart from floats (negative
// integers apart from non-negative ones), and a bounded nesting depth.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

namespace morvanta::json {

class Value;
using Array = std::vector<Value>;
using Member = std::pair<std::string, Value>;
using Object = std::vector<Member>;

enum class Kind : std::uint8_t { Null, Bool, Signed, Unsigned, Float, String, Array, Object };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : data_(b) {}
  Value(std::int64_t i);  // non-negative values are stored as unsigned
  Value(std::uint64_t u) : data_(u) {}
  Value(int i) : Value(static_cast<std::int64_t>(i)) {}
  Value(double f) : data_(f) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_integer() const { return kind() == Kind::Signed || kind() == Kind::Unsigned; }
  bool is_number() const { return is_integer() || kind() == Kind::Float; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }

  // Accessors; calling one for another kind is a programming error.
  bool as_bool() const { return std::get<bool>(data_); }
  std::int64_t as_signed() const { return std::get<std::int64_t>(data_); }
  std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(data_); }
  double as_float() const { return std::get<double>(data_); }
  // Any number as a double.
  double as_number() const;
  const std::string& as_string() const { return std::get<std::string>(data_); }
  std::string& as_string() { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  Array& as_array() { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }
  Object& as_object() { return std::get<Object>(data_); }

  // First member with this key, or null when absent or when this is not an object.
  const Value* find(std::string_view key) const;
  // The value an RFC 6901 JSON Pointer ("/a/0/b", "" for this value) names, or null.
  // Objects are searched by their first member of each key.
  const Value* at_pointer(std::string_view pointer) const;

  // How a reader names this value in an "invalid type" or "invalid value" message:
  // null, boolean `true`, integer `-1`, floating point `2.5`, string "x", sequence, map.
  std::string unexpected() const;

  bool operator==(const Value& other) const { return data_ == other.data_; }

 private:
  std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> data_;
};

struct ParseOptions {
  std::size_t max_depth = 128;
};

// Parses one complete JSON text. The error is a readable message with the position.
tl::expected<Value, std::string> parse(std::string_view text, ParseOptions options = {});

// Keeps one member per key at every level, as a JSON object map does: the last value,
// at the place of the key's first appearance.
void collapse_duplicate_keys(Value& value);

// Compact JSON text of a value (members in stored order, duplicates included).
std::string to_text(const Value& value);

}  // namespace morvanta::json
